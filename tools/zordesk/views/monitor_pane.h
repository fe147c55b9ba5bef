// MonitorPane: a quote monitor with its one-line filter. Ctrl+F in the table
// (or the menu's Filter command) opens the line above the table; typed
// characters narrow the rows to those whose symbol or name contains the
// text (MonitorOrder's filter, without regard to case or umlauts) while the
// cursor keys keep moving in the table; Backspace takes the last character
// back, Enter ends the typing and keeps the filter (the line stays while a
// filter is set), Esc clears the filter and closes the line. Ctrl+C copies
// the selected rows to the clipboard as tab-separated text. The right
// mouse button opens the MonitorContextMenu.
//
// Threads: the window thread's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "views/monitor_context_menu.h"
#include "views/quote_monitor.h"
#include "zor/zoruil.h"

class MonitorPane {
 public:
  MonitorPane(unsigned long id, IWindow* parent, QuoteStore& store, long hapl, std::vector<long> columns);
  ~MonitorPane();
  MonitorPane(const MonitorPane&) = delete;
  MonitorPane& operator=(const MonitorPane&) = delete;

  ICanvas& window() { return m_pane; }
  QuoteMonitor& monitor() { return *m_monitor; }
  const QuoteMonitor& monitor() const { return *m_monitor; }
  ICanvas& filterLine() { return m_line; }
  // The pop-up menu on the right mouse button.
  MonitorContextMenu& contextMenu() { return *m_contextMenu; }

  void openFilter();
  // The selected rows onto the clipboard (Ctrl+C, the menu).
  void copySelectedRows();
  bool typingFilter() const { return m_typing; }
  // Sets the filter (a restored window's); the line shows while one is set.
  void setFilter(const std::string& text);

 private:
  class Layout;
  class LinePainter;
  class FilterKeys;
  void layout();
  void closeFilter(bool clear);

  ICanvas m_pane;
  ICanvas m_line;
  std::unique_ptr<QuoteMonitor> m_monitor;
  std::unique_ptr<Layout> m_layout;
  std::unique_ptr<LinePainter> m_linePainter;
  std::unique_ptr<FilterKeys> m_keys;
  std::unique_ptr<MonitorContextMenu> m_contextMenu;
  std::string m_text;
  bool m_typing = false;
};

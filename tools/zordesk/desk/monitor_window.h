// MonitorWindow: the desktop's quote monitor window (type 8 "Monitor"), a
// MonitorPane (the monitor with its filter line and context menu) with the
// venue in its title, "(veraltet)" while the quote feed is down. Keys:
// "Hapl", "Columns", "ColumnWidths", "SortColumn", "SortDirection",
// "Filter", fonts "Cell" and "Title". The frame's monitor commands act on
// it through DeskWindow::quoteMonitor().
//
// Threads: the desktop frame's.
#pragma once

#include <string>
#include <vector>

#include "desk/desk_window.h"
#include "desk/stale_marker.h"
#include "views/monitor_pane.h"
#include "views/watch_list.h"

class MonitorWindow : public DeskWindow {
 public:
  MonitorWindow(const DeskContext& desk, const char* appName, long hapl, std::vector<long> columns);

  bTable* table() override { return &m_monitor.table(); }
  std::string contentsText() const override;
  MonitorWindow* quoteMonitor() override { return this; }
  TableText shownTable() const override { return m_monitor.shownTable(); }

  QuoteMonitor& monitor() { return m_monitor; }
  const QuoteMonitor& monitor() const { return m_monitor; }
  long hapl() const { return m_monitor.hapl(); }
  void openFilter() { m_pane.openFilter(); }
  void copySelection() { m_pane.copySelectedRows(); }
  IPopupMenu* contextMenu() { return &m_pane.contextMenu().menu(); }
  // The instruments of the selected rows.
  std::vector<WatchedInstrument> selectedInstruments() const;
  // Report lines of the rows shown first, in the monitor's order.
  std::string shownRowsText() const;

  // Applied once when the window is made from settings or a profile.
  void applyOrder(long sortColumn, long sortDirection, const std::string& filter);
  void applyWidths(const std::string& text);  // "id:width,..." as saved
  void applyFonts(Profile& profile);

 protected:
  void saveSettings(Profile& profile) override;

 private:
  void markStale(bool stale);

  MonitorPane m_pane;
  QuoteMonitor& m_monitor;
  std::string m_title;
  StaleMarker m_staleMarker;  // last: marks from the start, stops before the rest goes
};

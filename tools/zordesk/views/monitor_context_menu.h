// MonitorContextMenu: the pop-up menu of a quote monitor on the right mouse
// button. It offers, for the clicked column, sorting ascending, descending
// and in the stock list's order (nothing
// when no column was hit), then the filter line, copying the selected
// rows, adding them to a watch list, the time and sales of the selected
// row (Umsätze) and the column chooser (as the Monitor menu does). Choices come back to the table as command
// events and are carried out here; adding to a watch list, the time and sales and choosing columns are the
// desktop's and go to the given callbacks.
//
// Threads: the window thread's.
#pragma once

#include <functional>
#include <memory>

#include "zor/gui/ipopupmenu.h"
#include "zor/zoruil.h"

class MonitorPane;

class MonitorContextMenu {
 public:
  enum Item : unsigned long {
    sortAscending = 601,
    sortDescending,
    sortStockList,
    filter,
    copyRows,
    addToWatchList,
    separator,
    chooseColumns,
    showTrades
  };
  explicit MonitorContextMenu(MonitorPane& pane);
  ~MonitorContextMenu();
  MonitorContextMenu(const MonitorContextMenu&) = delete;
  MonitorContextMenu& operator=(const MonitorContextMenu&) = delete;

  IPopupMenu& menu() { return m_menu; }
  // The display column the menu was opened on (-1 none).
  long column() const { return m_column; }
  void setAddToWatchList(std::function<void()> add) { m_addToWatchList = std::move(add); }
  void setChooseColumns(std::function<void()> choose) { m_chooseColumns = std::move(choose); }
  void setShowTrades(std::function<void()> show) { m_showTrades = std::move(show); }

 private:
  class Choices;
  void open(const IPoint& at, long column);
  bool carryOut(unsigned long item);

  MonitorPane& m_pane;
  IPopupMenu m_menu;
  std::unique_ptr<Choices> m_choices;
  std::function<void()> m_addToWatchList;
  std::function<void()> m_chooseColumns;
  std::function<void()> m_showTrades;
  long m_column = -1;
};

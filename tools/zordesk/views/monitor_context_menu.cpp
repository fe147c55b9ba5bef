// MonitorContextMenu: the entries, opening at the click and the choices.
#include "views/monitor_context_menu.h"

#include "views/monitor_pane.h"

// Connects a click in the monitor's table with an action on the pane or a callback. The monitor's
// context request calls open(), which remembers the column and shows the menu; the chosen item
// arrives at the table as a command, and Choices passes it to carryOut(). The return value says
// whether the command was one of the menu's own.
class MonitorContextMenu::Choices : public ICommandHandler {
 public:
  explicit Choices(MonitorContextMenu& menu) : m_menu(menu) {}

 protected:
  bool command(ICommandEvent& event) override { return m_menu.carryOut(event.commandId()); }

 private:
  MonitorContextMenu& m_menu;
};

MonitorContextMenu::MonitorContextMenu(MonitorPane& pane)
    : m_pane(pane), m_menu(&pane.monitor().table()), m_choices(std::make_unique<Choices>(*this)) {
  m_menu.addText(sortAscending, "Aufsteigend sortieren");
  m_menu.addText(sortDescending, "Absteigend sortieren");
  m_menu.addText(sortStockList, "Reihenfolge der Stammliste");
  m_menu.addSeparator(separator);
  m_menu.addText(filter, "Filter ...");
  m_menu.addText(copyRows, "Zeilen kopieren");
  m_menu.addText(addToWatchList, "Zur Watchlist hinzufügen");
  m_menu.addText(showTrades, "Umsätze");
  m_menu.addText(chooseColumns, "Spalten ...");
  // The menu was made with the table as its owner, so the handler for its commands must sit on
  // that same table.
  m_choices->handleEventsFor(&pane.monitor().table());
  pane.monitor().setContextRequest([this](const IPoint& at, long column) { open(at, column); });
}

// The request captured this object, so it is cleared here; the pane must still exist at that
// point.
MonitorContextMenu::~MonitorContextMenu() { m_pane.monitor().setContextRequest(nullptr); }

void MonitorContextMenu::open(const IPoint& at, long column) {
  // Stored before the menu is shown, since carryOut() needs the column when the choice arrives.
  m_column = column;
  m_menu.show(at);
}

bool MonitorContextMenu::carryOut(unsigned long item) {
  QuoteMonitor& monitor = m_pane.monitor();
  switch (item) {
    case sortAscending:
    case sortDescending:
    case sortStockList:
      // Without a column there is nothing to sort by, but the command is still used up.
      if (m_column < 0) return true;
      monitor.sortBy(m_column, item == sortAscending    ? MonitorOrder::ascending
                               : item == sortDescending ? MonitorOrder::descending
                                                        : MonitorOrder::unsorted);
      return true;
    case filter:
      m_pane.openFilter();
      return true;
    case copyRows:
      m_pane.copySelectedRows();
      return true;
    case addToWatchList:
      // A callback that was not set makes the choice do nothing.
      if (m_addToWatchList) m_addToWatchList();
      return true;
    case chooseColumns:
      if (m_chooseColumns) m_chooseColumns();
      return true;
    case showTrades:
      if (m_showTrades) m_showTrades();
      return true;
    // Commands that are not the menu's go on to other handlers of the table.
    default:
      return false;
  }
}

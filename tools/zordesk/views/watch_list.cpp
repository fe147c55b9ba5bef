// WatchList: columns, painting, Delete and the instruments' text form.
#include "views/watch_list.h"
#include "views/clipboard_copy.h"

#include <algorithm>
#include <sstream>

#include "views/desk_events.h"
#include "views/grid_keys.h"
#include "zor/gui/iclipboard.h"
#include "zor/ui/bcelltext.h"

namespace {
// The columns holding names rather than figures: they are drawn left-aligned, and symbol and venue
// have a substitute text in cellText.
constexpr long symbolColumn = dcSymbol, nameColumn = dcName, venueColumn = dcVenue;
}

class WatchList::Painter : public bTablePaintHandler {
 public:
  explicit Painter(WatchList& list) : m_list(list) {}
  int drawCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect, IRectangle& textRect,
               int flags) override {
    if (!bTablePaintHandler::drawCell(gc, row, column, cellRect, textRect, flags)) return 0;
    long slot = 0;
    {
      // Row and slot are looked up under one lock, so they belong to the same instrument. The lock
      // ends with this block because cellText takes the same mutex, which is not recursive.
      std::lock_guard<std::mutex> lock(m_list.m_mutex);
      // The row may have been removed since the paint was asked for; the base handler has drawn
      // the cell, so it just stays without text.
      if (row < 1 || static_cast<std::size_t>(row) > m_list.m_instruments.size()) return 1;
      slot = m_list.m_slots[static_cast<std::size_t>(row - 1)];
    }
    long id = *static_cast<const long*>(column->userData());
    std::string text = m_list.cellText(row, id);
    // The flash is asked by slot, not by table row, as record was called with slots. The text goes
    // along for the change columns, which may be coloured by their sign.
    styleQuoteCell(gc, *m_list.m_flash, slot, id, cellRect, flags, TickFlash::Clock::now(), text.c_str());
    // Set after styleQuoteCell, so that grey replaces a tick colour; a flashing background stays.
    if (m_list.m_stale) gc.setPenColor(IColor::darkGray);
    const bool isName = id == symbolColumn || id == nameColumn || id == venueColumn;
    zor::ui::drawCellText(gc, textRect, text,
                          isName ? zor::ui::CellAlignment::left : zor::ui::CellAlignment::right);
    return 1;
  }

 private:
  WatchList& m_list;
};

class WatchList::Keys : public IKeyboardHandler {
 public:
  explicit Keys(WatchList& list) : m_list(list) {}

 protected:
  bool virtualKeyPress(IKeyboardEvent& event) override {
    if (event.virtualKey() == IKeyboardEvent::deleteKey) {
      m_list.removeSelected();
      return true;
    }
    // Keys that moveInGrid does not handle are passed on; after a handled one the rows now
    // selected are offered, as Clicks does on selectionChanged.
    if (!moveInGrid(m_list.m_table, event)) return false;
    offerSelection(m_list.selectedRowsText());
    return true;
  }
  bool characterKeyPress(IKeyboardEvent& event) override {
    if (!event.isCtrlDown() || (event.character() != 'c' && event.character() != 'C')) return false;
    m_list.copySelectedRows();
    return true;
  }

 private:
  WatchList& m_list;
};

// Repaints, on the window thread, the rows whose flash ended (one batch a post).
class WatchList::FlashEnds : public IHandler {
 public:
  explicit FlashEnds(WatchList& list) : m_list(list) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != watchFlashEndEvent) return false;
    // Takes the whole queue at once, since flashesEnded does not post an event for each slot.
    std::vector<long> ended = m_list.m_endedSlots.take();
    std::vector<long> rows;
    {
      std::lock_guard<std::mutex> lock(m_list.m_mutex);
      for (long slot : ended) {
        // Slots are turned into rows only now, because rows shift when entries above them are
        // removed. A slot no longer found belongs to a removed entry and is skipped.
        auto at = std::find(m_list.m_slots.begin(), m_list.m_slots.end(), slot);
        if (at != m_list.m_slots.end()) rows.push_back(at - m_list.m_slots.begin() + 1);
      }
    }
    // Rows scrolled out of view need no repaint here; they are drawn with their current state when
    // they come into view.
    for (long row : rows)
      if (m_list.m_table.isVisible(row)) m_list.m_table.refreshRow(row, btfRepaint);
    return true;
  }

 private:
  WatchList& m_list;
};

// The right mouse button on a cell or a title opens the context menu; its
// choices come back to the table as command events.
class WatchList::Clicks : public bTableHandler, public ICommandHandler {
 public:
  explicit Clicks(WatchList& list) : m_list(list) {}
  void columnClicked(IMouseClickEvent& event, bColumn*) override { open(event); }
  void cellClicked(IMouseClickEvent& event, long, bColumn*) override { open(event); }
  void selectionChanged() override { offerSelection(m_list.selectedRowsText()); }

 protected:
  bool command(ICommandEvent& event) override {
    switch (event.commandId()) {
      case copyRows:
        m_list.copySelectedRows();
        return true;
      case removeRows:
        m_list.removeSelected();
        return true;
      case renameList:
        m_list.openRename();
        return true;
      default:
        return false;
    }
  }

 private:
  void open(IMouseClickEvent& event) {
    if (event.mouseButton() != IMouseClickEvent::button2 || event.mouseAction() != IMouseClickEvent::click)
      return;
    IPoint at = event.mousePosition();
    if (event.window() != nullptr) at = IWindow::mapPoint(at, event.window(), &m_list.m_table);
    m_list.m_menu.show(at);
  }
  WatchList& m_list;
};

WatchList::WatchList(unsigned long id, IWindow* parent, QuoteStore& store)
    : m_store(store),
      m_columnIds{symbolColumn, nameColumn, venueColumn, kvLast, kvTime, dcChange, dcChangePercent},
      m_table(id, parent, parent, IRectangle(),
              btsRowSelect | btsMultiRowSelect | btsColumnSizing | btsColumnMove),
      m_painter(std::make_unique<Painter>(*this)),
      m_keys(std::make_unique<Keys>(*this)),
      m_flashEnds(std::make_unique<FlashEnds>(*this)),
      m_clicks(std::make_unique<Clicks>(*this)),
      m_menu(&m_table),
      m_contextKey(m_table, [this](const IPoint& at) { m_menu.show(at); }),
      m_flash(std::make_unique<TickFlash>([this](long slot, TickFlash::ColumnMask) { flashesEnded(slot); })) {
  m_painter->handleEventsFor(&m_table);
  m_keys->handleEventsFor(&m_table);
  m_flashEnds->handleEventsFor(&m_table);
  // Both bases have a handleEventsFor, so each call names its base; without the second one the
  // menu's choices would not arrive.
  m_clicks->bTableHandler::handleEventsFor(&m_table);
  m_clicks->ICommandHandler::handleEventsFor(&m_table);
  m_menu.addText(copyRows, "Zeilen kopieren");
  m_menu.addText(removeRows, "Aus der Watchlist entfernen");
  // By reference: the columns keep the addresses of the ids in m_columnIds, which the painter and
  // the text methods read back as long.
  for (long& columnId : m_columnIds)
    m_table.addColumn(HaPlColumnId(columnId).asString(-1).c_str(), &columnId, 0);
  m_table.setFixer(1, btfNone);
  for (long i = 0; i < m_table.columnCount(); ++i)
    m_table.resizeColumn(m_table.column(i), i == 1 ? 200 : 70, btfNone);
  // Observing starts last, when the table has its columns and handlers, because a store thread may
  // call quoteChanged from here on.
  m_store.addObserver(this);
}

WatchList::~WatchList() {
  m_store.removeObserver(this);
  // The prompt's callback uses this list, so an open prompt must not outlive it. renamePrompt
  // gives null for one already gone, and deleting null does nothing.
  delete renamePrompt();
}

std::vector<WatchedInstrument> WatchList::instruments() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_instruments;
}

// A new entry's slot first takes the quote as it is now, so its first
// update flashes and ticks against it.
void WatchList::add(const std::vector<WatchedInstrument>& instruments) {
  long rows = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const WatchedInstrument& instrument : instruments) {
      // Entries already watched are skipped. As the list grows inside the loop, a duplicate within
      // the argument is caught as well.
      if (std::find(m_instruments.begin(), m_instruments.end(), instrument) != m_instruments.end()) continue;
      m_instruments.push_back(instrument);
      // m_slots runs parallel to m_instruments. Numbers are not reused: of slots 4, 5, 6 a removal
      // of the second row leaves 4, 6, and the next entry gets 7, so flash and tick stay with
      // their instrument.
      m_slots.push_back(m_nextSlot++);
      long row =
          m_store.rowOf(instrument.hapl, instrument.securityNumber, instrument.expiryCode, instrument.strike);
      // Without a row in the store nothing is recorded; the first quoteChanged then only has its
      // values taken, without flash or tick.
      if (row > 0)
        m_flash->record(m_slots.back(), *m_store.quote(instrument.hapl, row).kurs(), TickFlash::Clock::now());
    }
    rows = static_cast<long>(m_instruments.size());
  }
  // The table is told after the lock is released, with the count read under it, because painting
  // takes the same mutex.
  m_table.setnRows(rows, btfRepaint);
  fitVenueColumn();
}

void WatchList::offerRename(std::function<std::string()> currentName,
                            std::function<void(const std::string&)> renamed) {
  // The menu item is added on the first call; while a callback is set, later calls just replace
  // the two functions.
  if (!m_renamed) m_menu.addText(renameList, "Umbenennen ...");
  m_currentName = std::move(currentName);
  m_renamed = std::move(renamed);
}

void WatchList::openRename() {
  if (!m_renamed) return;
  // One prompt at a time: an open one is closed before m_prompt is overwritten.
  if (NamePrompt* open = renamePrompt()) open->destroy();
  m_prompt = new NamePrompt(&m_table, "Watchlist umbenennen", "Name der Watchlist:", m_currentName(),
                            [this](const std::string& name) {
                              // An empty name is dropped, so the list keeps its old one.
                              if (!name.empty()) m_renamed(name);
                            });
  m_promptAlive = m_prompt->aliveToken();
}

NamePrompt* WatchList::renamePrompt() const {
  // The token is tested before m_prompt is touched: it is unset until the first prompt opens and
  // turns false when the prompt is gone, and m_prompt may then dangle.
  return m_promptAlive && *m_promptAlive && m_prompt->isValid() ? m_prompt : nullptr;
}

void WatchList::fitVenueColumn() {
  for (long i = 0; i < m_table.columnCount(); ++i) {
    bColumn* column = m_table.column(i);
    // Found by its id, not by position, because the user can move columns.
    if (*static_cast<const long*>(column->userData()) != venueColumn) continue;
    std::vector<bColumn*> venue{column};
    m_table.optimizeColumns(2, &venue);
  }
}

void WatchList::setStale(bool stale) {
  if (stale == m_stale) return;
  m_stale = stale;
  m_table.setnRows(m_table.getNumberOfRows(), btfRepaint);  // repaints every cell
}

void WatchList::removeSelected() {
  std::vector<long> rows = m_table.selectedRowList();
  // With nothing selected, Delete and the menu item act on the row of the keyboard cursor, if
  // there is one.
  if (rows.empty() && m_table.getKeyboardCursor() > 0) rows.push_back(m_table.getKeyboardCursor());
  // From the bottom up, so that an erase does not shift rows still to come: for rows 2 and 4 of
  // five, going upwards in number would remove the second and then the fifth.
  std::sort(rows.rbegin(), rows.rend());
  long remaining = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (long row : rows)
      if (row >= 1 && static_cast<std::size_t>(row) <= m_instruments.size()) {
        m_instruments.erase(m_instruments.begin() + (row - 1));
        // Erased at the same index as the instrument; otherwise the later rows would show the
        // flashes of their neighbours.
        m_slots.erase(m_slots.begin() + (row - 1));
      }
    remaining = static_cast<long>(m_instruments.size());
  }
  // The selection goes by row number and would now mark other instruments, so it is cleared.
  m_table.deselectAllRows(btfRepaint);
  m_table.setnRows(remaining, btfRepaint);
}

std::string WatchList::cellText(long row, long column) const {
  WatchedInstrument instrument;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (row < 1 || static_cast<std::size_t>(row) > m_instruments.size()) return {};
    // Copied so that the store is asked without holding the mutex.
    instrument = m_instruments[static_cast<std::size_t>(row - 1)];
  }
  // The store row is looked up afresh for each text and not kept, so a newly arrived stock list
  // takes effect at the next paint.
  long storeRow =
      m_store.rowOf(instrument.hapl, instrument.securityNumber, instrument.expiryCode, instrument.strike);
  IString text = m_store.text(instrument.hapl, storeRow, static_cast<int>(column));
  // An instrument the store has no texts for still shows its security number and its venue, so
  // that the row can be recognised.
  if (text.length() == 0 && column == symbolColumn) text = IString(instrument.securityNumber);
  if (text.length() == 0 && column == venueColumn) {
    text = HaPlId(instrument.hapl).asString(-1);
    if (text.length() == 0) text = "unbekannt";
  }
  return text.c_str();
}

std::string WatchList::selectedRowsText() const {
  std::vector<long> rows = m_table.selectedRowList();
  std::sort(rows.begin(), rows.end());
  std::string text;
  for (long row : rows) {
    for (long i = 0; i < m_table.columnCount(); ++i)
      text += (i ? "\t" : "") + cellText(row, *static_cast<const long*>(m_table.column(i)->userData()));
    text += "\n";
  }
  return text;
}

TableText WatchList::shownTable() const {
  TableText shown{columnTitles(m_table), {}};
  // The count is taken once; should the list shrink meanwhile, cellText returns empty texts for
  // the rows beyond its end.
  const long rows = static_cast<long>(instruments().size());
  for (long row = 1; row <= rows; ++row) {
    std::vector<std::string> cells;
    for (long i = 0; i < m_table.columnCount(); ++i)
      cells.push_back(cellText(row, *static_cast<const long*>(m_table.column(i)->userData())));
    shown.rows.push_back(std::move(cells));
  }
  return shown;
}

// With whole columns selected the CSV is made from all rows shown, otherwise from the selected
// rows' text. The :: picks the free function, since copyRows in this class is the menu command.
void WatchList::copySelectedRows() {
  ::copyRows(hasSelectedColumns(m_table) ? selectedColumnsCsv(m_table, shownTable()) : selectedRowsText());
}

// Each entry is written as hapl:securityNumber:expiryCode:strike, entries separated by commas. An
// empty list gives "", which fromText reads back as an empty list.
std::string WatchList::toText(const std::vector<WatchedInstrument>& instruments) {
  std::string text;
  for (const WatchedInstrument& i : instruments)
    text += (text.empty() ? "" : ",") + std::to_string(i.hapl) + ":" + std::to_string(i.securityNumber) +
            ":" + std::to_string(i.expiryCode) + ":" + std::to_string(i.strike);
  return text;
}

std::vector<WatchedInstrument> WatchList::fromText(const std::string& text) {
  std::vector<WatchedInstrument> instruments;
  std::istringstream in(text);
  std::string field;
  while (std::getline(in, field, ',')) {
    WatchedInstrument i;
    char a = 0, b = 0, c = 0;
    std::istringstream entry(field);
    // An entry that does not parse is left out and the others are kept: "3:500:0" lacks its
    // strike, "0:500:0:0" fails the test for a positive hapl. Duplicates pass here and are dropped
    // by add.
    if (entry >> i.hapl >> a >> i.securityNumber >> b >> i.expiryCode >> c >> i.strike && a == ':' &&
        b == ':' && c == ':' && i.hapl > 0 && i.securityNumber > 0)
      instruments.push_back(i);
  }
  return instruments;
}

// On the store's thread: the rows showing the changed quote flash and are
// repainted.
void WatchList::quoteChanged(long hapl, long row) {
  KursStammClass quote = m_store.quote(hapl, row);
  // k points into the local quote, which therefore has to live to the end of the method.
  const Kurs& k = *quote.kurs();
  WatchedInstrument changed{hapl, k.securityNumber, k.expiryCode, k.strike};
  auto now = TickFlash::Clock::now();
  // Held over the loop so that index i means the same entry in both lists and gives the right
  // table row, i + 1.
  std::lock_guard<std::mutex> lock(m_mutex);
  for (std::size_t i = 0; i < m_instruments.size(); ++i) {
    if (!(m_instruments[i] == changed)) continue;
    m_flash->record(m_slots[i], k, now);
    m_table.refreshRow(static_cast<long>(i) + 1, btfRepaint);
  }
}

// On the flash thread: queued, and one event posted for the whole batch.
void WatchList::flashesEnded(long slot) {
  // Posts only when push returns true; slots queued behind a posted event are taken along by
  // FlashEnds.
  if (m_endedSlots.push(slot)) m_table.postEvent(watchFlashEndEvent);
}

// A stock list arrived: names and quotes of watched instruments may be new.
void WatchList::rowsChanged(long, long) {
  long rows = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    rows = static_cast<long>(m_instruments.size());
  }
  // Which rows of the store changed is ignored: every row is repainted, and cellText then finds
  // the new names and quotes.
  for (long row = 1; row <= rows; ++row) m_table.refreshRow(row, btfRepaint);
}

// QuoteMonitor: table columns, cell painting, keys and the posted row count.
#include "views/quote_monitor.h"
#include "views/clipboard_copy.h"

#include <algorithm>
#include <iterator>

#include "views/contract_order.h"
#include "views/desk_events.h"
#include "views/grid_keys.h"
#include "zor/ui/bcelltext.h"

namespace {
constexpr TickFlash::ColumnMask wholeRow = ~TickFlash::ColumnMask{0};

// Every display column's id at its own index: a table column's user data
// points at its entry, which never moves (the table only reads it).
constexpr long displayColumnIds[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

void* columnData(long id) { return const_cast<long*>(&displayColumnIds[id]); }
}  // namespace

std::vector<long> QuoteMonitor::defaultColumns() {
  return {kvLast,   kvTime, dcChange, dcChangePercent, kvBid,      kvAsk,
          kvVolume, kvOpen, kvHigh,   kvLow,           kvPrevClose};
}

std::vector<long> QuoteMonitor::defaultColumnsOf(long hapl) {
  std::vector<long> columns = defaultColumns();
  if (isDerivativesVenue(hapl)) columns.insert(columns.begin(), {dcExpiry, dcStrike});
  return columns;
}

const std::vector<long>& QuoteMonitor::choosableColumns() {
  static const std::vector<long> columns = {0,        1,
                                            2,        3,
                                            4,        5,
                                            6,        7,
                                            8,        9,
                                            10,       11,
                                            12,       13,
                                            14,       15,
                                            16,       17,
                                            18,       19,
                                            20,       dcSecurityNumber,
                                            dcExpiry, dcStrike,
                                            dcVenue,  dcChangePercent,
                                            dcChange};
  return columns;
}

bool QuoteMonitor::isDisplayColumn(long column) {
  return column >= 0 && column < static_cast<long>(std::size(displayColumnIds));
}

long QuoteMonitor::columnOf(bColumn* column) { return *static_cast<const long*>(column->userData()); }

// Draws a cell: the default background and pen, then the store's text, names
// left-aligned and figures right-aligned.
class QuoteMonitor::Painter : public bTablePaintHandler {
 public:
  explicit Painter(QuoteMonitor& monitor) : m_monitor(monitor) {}
  int drawCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect, IRectangle& textRect,
               int flags) override {
    if (!bTablePaintHandler::drawCell(gc, row, column, cellRect, textRect, flags)) return 0;
    long id = columnOf(column);
    long storeRow = m_monitor.m_order.rowAt(row);
    IString text = m_monitor.m_store.text(m_monitor.m_hapl, storeRow, static_cast<int>(id));
    styleQuoteCell(gc, *m_monitor.m_flash, storeRow, id, cellRect, flags, TickFlash::Clock::now(),
                   text.c_str());
    const bool isName = id == symbolColumn || id == nameColumn;
    if (m_monitor.m_stale) gc.setPenColor(IColor::darkGray);
    zor::ui::drawCellText(gc, textRect, text.c_str(),
                          isName ? zor::ui::CellAlignment::left : zor::ui::CellAlignment::right);
    if (m_monitor.m_cellPainted) m_monitor.m_cellPainted(row, id, text);
    return 1;
  }

 private:
  QuoteMonitor& m_monitor;
};

// The grid's keys (moveInGrid); the selection and cursor they leave are
// remembered as quotes.
class QuoteMonitor::Keys : public IKeyboardHandler {
 public:
  explicit Keys(QuoteMonitor& monitor) : m_monitor(monitor) {}

 protected:
  bool virtualKeyPress(IKeyboardEvent& event) override {
    if (!moveInGrid(m_monitor.m_table, event)) return false;
    m_monitor.rememberSelection();
    offerSelection(m_monitor.selectedRowsText());
    return true;
  }

 private:
  QuoteMonitor& m_monitor;
};

// Columns as wide as their title (with room for the sort mark) and the
// texts of the first rows; clicks on titles and cells; the selection.
class QuoteMonitor::Widths : public bTableHandler {
 public:
  explicit Widths(QuoteMonitor& monitor) : m_monitor(monitor) {}
  long optimalWidth(bColumn* column) override {
    static constexpr long rowsMeasured = 100;
    long width = column->querySize() + bColumn::sortMarkWidth;
    long rows = std::min(rowsMeasured, m_monitor.m_store.rows(m_monitor.m_hapl));
    IFont* font = m_monitor.m_table.cellFont();
    for (long row = 1; row <= rows; ++row) {
      IString text = m_monitor.m_store.text(m_monitor.m_hapl, row, static_cast<int>(columnOf(column)));
      width = std::max(width, font->textWidth(text.c_str()) + 6);
    }
    return width;
  }
  void columnClicked(IMouseClickEvent& event, bColumn* column) override {
    if (column && event.mouseButton() == IMouseClickEvent::button1 &&
        event.mouseAction() == IMouseClickEvent::click)
      m_monitor.titleClicked(column);
    else if (event.mouseButton() == IMouseClickEvent::button2 &&
             event.mouseAction() == IMouseClickEvent::click)
      requestContext(event, column);
  }
  void cellClicked(IMouseClickEvent& event, long, bColumn* column) override {
    if (event.mouseButton() == IMouseClickEvent::button2 && event.mouseAction() == IMouseClickEvent::click)
      requestContext(event, column);
  }
  void selectionChanged() override {
    m_monitor.rememberSelection();
    offerSelection(m_monitor.selectedRowsText());
  }

 private:
  void requestContext(IMouseClickEvent& event, bColumn* column) {
    if (!m_monitor.m_contextRequest) return;
    IPoint at = event.mousePosition();
    if (event.window() != nullptr) at = IWindow::mapPoint(at, event.window(), &m_monitor.m_table);
    m_monitor.m_contextRequest(at, column ? columnOf(column) : -1);
  }
  QuoteMonitor& m_monitor;
};

// Carries out a posted row count on the window's thread; the first rows fit
// the column widths.
class QuoteMonitor::RowCount : public IHandler {
 public:
  explicit RowCount(QuoteMonitor& monitor) : m_monitor(monitor) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != monitorRowCountEvent) return false;
    bTable& table = m_monitor.m_table;
    long rows = static_cast<long>(event.parameter1().asUnsignedLong());
    table.setnRows(rows, btfNone);
    if (!m_monitor.m_widthsSettled && rows > 0) {
      table.optimizeColumns(2, nullptr);
      m_monitor.m_widthsSettled = true;
    }
    table.setnRows(table.getNumberOfRows(), btfRepaint);
    m_monitor.rememberSelection();  // a new stock list: the places are what is selected now
    return true;
  }

 private:
  QuoteMonitor& m_monitor;
};

// Repaints, on the window thread, the cells whose flash ended (one batch a post).
class QuoteMonitor::FlashEnds : public IHandler {
 public:
  explicit FlashEnds(QuoteMonitor& monitor) : m_monitor(monitor) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != monitorFlashEndEvent) return false;
    m_monitor.repaintCells(m_monitor.m_ended.take(), btfRepaint);
    return true;
  }

 private:
  QuoteMonitor& m_monitor;
};

// Repaints, on the window thread, the cells that updates changed, as one
// batch a post.
class QuoteMonitor::ChangedCells : public IHandler {
 public:
  explicit ChangedCells(QuoteMonitor& monitor) : m_monitor(monitor) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != monitorChangedEvent) return false;
    m_monitor.repaintCells(m_monitor.m_changed.take(), btfRepaint | btfSynchronous);
    return true;
  }

 private:
  QuoteMonitor& m_monitor;
};

void QuoteMonitor::repaintCells(std::vector<std::pair<long, TickFlash::ColumnMask>> cells, int flags) {
  std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < cells.size();) {
    auto [storeRow, columns] = cells[i];
    for (++i; i < cells.size() && cells[i].first == storeRow; ++i) columns |= cells[i].second;
    long row = m_order.placeOf(storeRow);
    if (row == 0 || !m_table.isVisible(row)) continue;
    if (columns == wholeRow) {
      m_table.refreshRow(row, flags);
      continue;
    }
    for (long c = 0; c < m_table.columnCount(); ++c) {
      long id = columnOf(m_table.column(c));
      if (id < 32 && (columns & (TickFlash::ColumnMask{1} << id)))
        m_table.refreshCell(row, m_table.column(c), flags);
    }
  }
}

// Carries out a posted reorder: the new row count, or the rows on screen
// painted again in their new order.
class QuoteMonitor::Reorder : public IHandler {
 public:
  explicit Reorder(QuoteMonitor& monitor) : m_monitor(monitor) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != monitorReorderEvent) return false;
    m_monitor.m_reorderPosted.store(false);
    m_monitor.showOrder();
    return true;
  }

 private:
  QuoteMonitor& m_monitor;
};

QuoteMonitor::QuoteMonitor(unsigned long id, IWindow* parent, QuoteStore& store, long hapl,
                           std::vector<long> columns)
    : m_store(store),
      m_hapl(hapl),
      m_table(id, parent, parent, IRectangle(),
              btsRowSelect | btsMultiRowSelect | btsColumnSizing | btsColumnMove),
      m_painter(std::make_unique<Painter>(*this)),
      m_keys(std::make_unique<Keys>(*this)),
      m_widths(std::make_unique<Widths>(*this)),
      m_rowCount(std::make_unique<RowCount>(*this)),
      m_flashEnds(std::make_unique<FlashEnds>(*this)),
      m_reorder(std::make_unique<Reorder>(*this)),
      m_changedCells(std::make_unique<ChangedCells>(*this)),
      m_flash(std::make_unique<TickFlash>(
          [this](long row, TickFlash::ColumnMask changed) { flashesEnded(row, changed); })) {
  m_painter->handleEventsFor(&m_table);
  m_flashEnds->handleEventsFor(&m_table);
  m_reorder->handleEventsFor(&m_table);
  m_changedCells->handleEventsFor(&m_table);
  m_keys->handleEventsFor(&m_table);
  m_rowCount->handleEventsFor(&m_table);
  m_contextKey = std::make_unique<ContextKey>(m_table, [this](const IPoint& at) {
    if (m_contextRequest) m_contextRequest(at, -1);
  });
  m_widths->handleEventsFor(&m_table);
  setColumns(std::move(columns));
  m_table.setFixer(2, btfNone);
  m_store.addObserver(this);
  resetFlash();
  m_order.setContractOrder(isDerivativesVenue(hapl));
  m_order.rebuild([this] { return quotes(); });
  m_table.setnRows(m_order.shownRows(), btfNone);  // after addObserver: a list arriving now is posted
  m_table.optimizeColumns(2, nullptr);
  m_widthsSettled = m_table.getNumberOfRows() > 0;
  m_table.setnRows(m_table.getNumberOfRows(), btfRepaint);
}

QuoteMonitor::~QuoteMonitor() { m_store.removeObserver(this); }

void QuoteMonitor::setStale(bool stale) {
  if (stale == m_stale) return;
  m_stale = stale;
  m_table.setnRows(m_table.getNumberOfRows(), btfRepaint);  // repaints every cell
}

// Only cells on screen are repainted, and of those only the ones the update
// changed: a row scrolled into view later is painted from the store, which
// already holds the update. The changed cells of a burst of updates wait
// for the window thread in one list (one post for the batch).
// In a sorted or filtered monitor a row that moved, came or went has the
// rows on screen painted again in one posted batch.
void QuoteMonitor::quoteChanged(long hapl, long row) {
  if (hapl != m_hapl) return;
  KursStammClass quote = m_store.quote(hapl, row);
  TickFlash::ColumnMask changed = m_flash->record(row, *quote.kurs(), TickFlash::Clock::now());
  if (m_order.update(row, quote)) {
    if (!m_reorderPosted.exchange(true)) m_table.postEvent(monitorReorderEvent);
    return;
  }
  long place = m_order.placeOf(row);
  if (place == 0 || !m_table.isVisible(place)) return;
  if (m_changed.push({row, changed == 0 ? wholeRow : changed})) m_table.postEvent(monitorChangedEvent);
}

void QuoteMonitor::rowsChanged(long hapl, long) {
  if (hapl != m_hapl) return;
  resetFlash();
  m_order.rebuild([this] { return quotes(); });
  m_table.postEvent(monitorRowCountEvent, IEventData(static_cast<unsigned long>(m_order.shownRows())));
}

std::vector<KursStammClass> QuoteMonitor::quotes() const {
  std::vector<KursStammClass> all;
  long rows = m_store.rows(m_hapl);
  all.reserve(static_cast<std::size_t>(std::max(0L, rows)));
  for (long row = 1; row <= rows; ++row) all.push_back(m_store.quote(m_hapl, row));
  return all;
}

void QuoteMonitor::resetFlash() {
  std::vector<Kurs> values;
  for (const KursStammClass& quote : quotes()) values.push_back(*quote.kurs());
  m_flash->reset(values);
}

void QuoteMonitor::sortBy(long column, MonitorOrder::Direction direction) {
  m_order.setSort(column, direction, [this] { return quotes(); });
  showSortMark();
  showOrder();
}

void QuoteMonitor::showSortMark() {
  long sorted = m_order.direction() == MonitorOrder::unsorted ? -1 : m_order.sortColumn();
  int mark = m_order.direction() == MonitorOrder::ascending ? bcsmAscending : bcsmDescending;
  for (long i = 0; i < m_table.columnCount(); ++i)
    m_table.column(i)->setSortMark(columnOf(m_table.column(i)) == sorted ? mark : bcsmNone);
}

bool QuoteMonitor::showRow(long row) {
  const long place = row > 0 ? m_order.placeOf(row) : 0;
  if (place == 0) return false;
  m_table.deselectAllRows(btfSynchronous);
  m_table.selectRow(place, btfSynchronous);
  m_table.setKeyboardCursor(place, btfRepaint, 0);
  rememberSelection();
  return true;
}

void QuoteMonitor::filterBy(const std::string& text) {
  m_order.setFilter(text, [this] { return quotes(); });
  showOrder();
}

// The table selected the clicked column (as for a drag), which ended the
// row selection: the column is let go and the rows selected before come
// back, at their places in the new order.
void QuoteMonitor::titleClicked(bColumn* column) {
  long id = columnOf(column);
  m_table.deselectAllColumns(btfRepaint);
  sortBy(id, MonitorOrder::nextDirection(m_order.sortColumn(), m_order.direction(), id));
}

void QuoteMonitor::showOrder() {
  long rows = m_order.shownRows();
  bool countChanged = rows != m_table.getNumberOfRows();
  if (countChanged) m_table.setnRows(rows, btfNone);
  followSelection();
  if (countChanged) {
    m_table.setnRows(rows, btfRepaint);
    return;
  }
  for (long row = m_table.firstVisibleRow(); row <= rows && m_table.isVisible(row); ++row)
    m_table.refreshRow(row, btfRepaint);
}

void QuoteMonitor::rememberSelection() {
  if (m_followingSelection || m_table.selectionMode() == 1)
    return;  // columns selected: the rows stay remembered
  m_selectedRows.clear();
  for (long place : m_table.selectedRowList())
    if (long row = m_order.rowAt(place)) m_selectedRows.push_back(row);
  m_cursorRow = m_order.rowAt(m_table.getKeyboardCursor());
}

// Selects the places the remembered rows have now (rows filtered out stay
// remembered, unselected) and puts the keyboard cursor back on its quote.
// Nothing is repainted: the caller paints the rows on screen.
void QuoteMonitor::followSelection() {
  if (m_selectedRows.empty() && m_cursorRow == 0) return;
  std::vector<long> places;
  for (long row : m_selectedRows)
    if (long place = m_order.placeOf(row)) places.push_back(place);
  std::sort(places.begin(), places.end());
  long cursor = m_cursorRow ? m_order.placeOf(m_cursorRow) : 0;
  if (places == m_table.selectedRowList() && (cursor == 0 || cursor == m_table.getKeyboardCursor())) return;
  m_followingSelection = true;
  m_table.deselectAllRows(btfSynchronous);
  for (long place : places) m_table.selectRow(place, btfSynchronous);
  if (cursor != 0) m_table.setKeyboardCursor(cursor, btfNone, 0);
  m_followingSelection = false;
}

// On the flash thread: queued, and one event posted for the whole batch.
void QuoteMonitor::flashesEnded(long row, TickFlash::ColumnMask columns) {
  if (m_ended.push({row, columns})) m_table.postEvent(monitorFlashEndEvent);
}

std::string QuoteMonitor::shownText(long place, long column) const {
  return m_store.text(m_hapl, m_order.rowAt(place), static_cast<int>(column)).c_str();
}

std::vector<long> QuoteMonitor::columns() const {
  std::vector<long> shown;
  for (long i = 0; i < m_table.columnCount(); ++i) {
    long id = columnOf(m_table.column(i));
    if (id != symbolColumn && id != nameColumn) shown.push_back(id);
  }
  return shown;
}

void QuoteMonitor::setColumns(std::vector<long> columns) {
  std::vector<long> wanted{symbolColumn, nameColumn};
  for (long id : columns)
    if (isDisplayColumn(id) && std::find(wanted.begin(), wanted.end(), id) == wanted.end())
      wanted.push_back(id);
  for (long i = m_table.columnCount() - 1; i >= 0; --i) {
    bColumn* column = m_table.column(i);
    if (std::find(wanted.begin(), wanted.end(), columnOf(column)) != wanted.end()) continue;
    m_table.deleteColumn(column, btfNone);
    delete column;  // detached: ours now
  }
  std::vector<bColumn*> added;
  for (long place = 0; place < static_cast<long>(wanted.size()); ++place) {
    long index = place;
    while (index < m_table.columnCount() && columnOf(m_table.column(index)) != wanted[place]) ++index;
    if (index == m_table.columnCount()) {
      long id = wanted[place];  // txtres texts are UTF-8
      added.push_back(m_table.addColumn(HaPlColumnId(id).asString(-1).c_str(), columnData(id), 0));
    }
    for (; index > place; --index) m_table.shiftColumnLeft(m_table.column(index));
  }
  if (!added.empty()) m_table.optimizeColumns(1, &added);
  showSortMark();
  m_table.setnRows(m_table.getNumberOfRows(), btfRepaint);
}

std::vector<std::pair<long, long>> QuoteMonitor::columnWidths() const {
  std::vector<std::pair<long, long>> widths;
  for (long i = 0; i < m_table.columnCount(); ++i)
    widths.emplace_back(columnOf(m_table.column(i)), m_table.column(i)->width());
  return widths;
}

void QuoteMonitor::setColumnWidths(const std::vector<std::pair<long, long>>& widths) {
  for (auto [id, width] : widths)
    for (long i = 0; i < m_table.columnCount(); ++i)
      if (columnOf(m_table.column(i)) == id && width > 0)
        m_table.resizeColumn(m_table.column(i), width, btfNone);
  m_widthsSettled = true;
  m_table.setnRows(m_table.getNumberOfRows(), btfRepaint);
}

std::string QuoteMonitor::selectedRowsText() const {
  std::vector<long> places = m_table.selectedRowList();
  std::sort(places.begin(), places.end());
  std::string text;
  for (long place : places) {
    for (long i = 0; i < m_table.columnCount(); ++i)
      text += (i ? "\t" : "") + shownText(place, columnOf(m_table.column(i)));
    text += "\n";
  }
  return text;
}

TableText QuoteMonitor::shownTable() const {
  TableText shown{columnTitles(m_table), {}};
  for (long place = 1; place <= m_order.shownRows(); ++place) {
    std::vector<std::string> cells;
    for (long i = 0; i < m_table.columnCount(); ++i)
      cells.push_back(shownText(place, columnOf(m_table.column(i))));
    shown.rows.push_back(std::move(cells));
  }
  return shown;
}

std::vector<std::tuple<long, long, long, long>> QuoteMonitor::selectedInstruments() const {
  std::vector<long> places = m_table.selectedRowList();
  std::sort(places.begin(), places.end());
  std::vector<std::tuple<long, long, long, long>> instruments;
  for (long place : places) {
    long row = m_order.rowAt(place);
    if (row == 0) continue;
    Kurs k = *m_store.quote(m_hapl, row).kurs();
    instruments.emplace_back(m_hapl, k.securityNumber, k.expiryCode, k.strike);
  }
  return instruments;
}

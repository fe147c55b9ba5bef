// QuoteMonitor: table columns, cell painting, keys and the posted row count.
#include "quote_monitor.h"

#include <algorithm>

namespace {
constexpr unsigned long rowCountEvent = wmUser + 1;  // parameter 1: the new number of rows
}

std::vector<long> QuoteMonitor::defaultColumns() { return {7, 8, 29, 28, 12, 14, 11, 4, 5, 6, 0}; }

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
    IString text = m_monitor.m_store.text(m_monitor.m_hapl, row, static_cast<int>(id));
    long x = textRect.left();
    if (id != symbolColumn && id != nameColumn) x = textRect.right() - gc.font().textWidth(text.c_str());
    if (m_monitor.m_stale) gc.setPenColor(IColor::darkGray);
    gc.drawString(text.c_str(), IPoint(x, textRect.bottom() + 2));
    return 1;
  }

 private:
  QuoteMonitor& m_monitor;
};

// Cursor keys, page keys, home and end move the keyboard cursor (Shift
// selects the new row); the space bar toggles the cursor row's selection.
class QuoteMonitor::Keys : public IKeyboardHandler {
 public:
  explicit Keys(bTable& table) : m_table(table) {}

 protected:
  bool virtualKeyPress(IKeyboardEvent& event) override {
    int select = event.isShiftDown() ? 1 : 0;
    switch (event.virtualKey()) {
      case IKeyboardEvent::up: return m_table.keyboardCursorUp(select), true;
      case IKeyboardEvent::down: return m_table.keyboardCursorDown(select), true;
      case IKeyboardEvent::pageUp: return m_table.keyboardPageUp(select), true;
      case IKeyboardEvent::pageDown: return m_table.keyboardPageDown(select), true;
      case IKeyboardEvent::home: return m_table.keyboardCursorHome(select), true;
      case IKeyboardEvent::end: return m_table.keyboardCursorEnd(select), true;
      case IKeyboardEvent::space: return m_table.keyboardSpaceBar(), true;
      default: return false;
    }
  }

 private:
  bTable& m_table;
};

// Columns as wide as their title and the texts of the first rows.
class QuoteMonitor::Widths : public bTableHandler {
 public:
  explicit Widths(QuoteMonitor& monitor) : m_monitor(monitor) {}
  long optimalWidth(bColumn* column) override {
    static constexpr long rowsMeasured = 100;
    long width = column->querySize();
    long rows = std::min(rowsMeasured, m_monitor.m_store.rows(m_monitor.m_hapl));
    IFont* font = m_monitor.m_table.cellFont();
    for (long row = 1; row <= rows; ++row) {
      IString text = m_monitor.m_store.text(m_monitor.m_hapl, row, static_cast<int>(columnOf(column)));
      width = std::max(width, font->textWidth(text.c_str()) + 6);
    }
    return width;
  }

 private:
  QuoteMonitor& m_monitor;
};

// Carries out a posted row count on the window's thread.
class QuoteMonitor::RowCount : public IHandler {
 public:
  explicit RowCount(bTable& table) : m_table(table) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != rowCountEvent) return false;
    m_table.setnRows(static_cast<long>(event.parameter1().asUnsignedLong()), 0);
    m_table.optimizeColumns(2, nullptr);
    m_table.setnRows(m_table.getNumberOfRows(), 1);
    return true;
  }

 private:
  bTable& m_table;
};

QuoteMonitor::QuoteMonitor(unsigned long id, IWindow* parent, QuoteStore& store, long hapl,
                           std::vector<long> columns)
    : m_store(store),
      m_hapl(hapl),
      m_columns(std::move(columns)),
      m_table(id, parent, parent, IRectangle(), btsRowSelect | btsColumnSizing | btsColumnMove),
      m_painter(std::make_unique<Painter>(*this)),
      m_keys(std::make_unique<Keys>(m_table)),
      m_widths(std::make_unique<Widths>(*this)),
      m_rowCount(std::make_unique<RowCount>(m_table)) {
  m_painter->handleEventsFor(&m_table);
  m_keys->handleEventsFor(&m_table);
  m_rowCount->handleEventsFor(&m_table);
  m_widths->handleEventsFor(&m_table);
  m_columnIds.reserve(m_columns.size() + 2);  // the columns point into it: never reallocated
  m_columnIds.push_back(symbolColumn);
  m_columnIds.push_back(nameColumn);
  m_columnIds.insert(m_columnIds.end(), m_columns.begin(), m_columns.end());
  for (long& columnId : m_columnIds)
    m_table.addColumn(HaPlColumnId(columnId).asString(-1).c_str(), &columnId, 0);  // txtres texts are UTF-8
  m_table.setFixer(2, 0);
  m_store.addObserver(this);
  m_table.setnRows(m_store.rows(m_hapl), 0);  // after addObserver: a list arriving now is posted
  m_table.optimizeColumns(2, nullptr);
  m_table.setnRows(m_table.getNumberOfRows(), 1);
}

QuoteMonitor::~QuoteMonitor() { m_store.removeObserver(this); }

void QuoteMonitor::setStale(bool stale) {
  if (stale == m_stale) return;
  m_stale = stale;
  m_table.setnRows(m_table.getNumberOfRows(), 1);  // repaints every cell
}

// Only rows on screen are repainted: a row scrolled into view later is
// painted from the store, which already holds the update.
void QuoteMonitor::quoteChanged(long hapl, long row) {
  if (hapl == m_hapl && m_table.isVisible(row)) m_table.refreshRow(row, 1);
}

void QuoteMonitor::rowsChanged(long hapl, long rows) {
  if (hapl == m_hapl) m_table.postEvent(rowCountEvent, IEventData(static_cast<unsigned long>(rows)));
}

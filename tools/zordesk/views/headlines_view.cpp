// HeadlinesView: columns, painting, Enter and double click, posted refresh.
#include "views/headlines_view.h"

#include <algorithm>

#include "views/desk_events.h"
#include "views/grid_keys.h"
#include "zor/ui/bcelltext.h"

namespace {
// Keeps a sorted copy of the store's headlines in m_rows, which painting, opening and export all
// read. A change in the store only posts headlinesReloadEvent to the table; Refresh receives it
// there and calls reload(), so m_rows needs no lock. Each table column carries a pointer to its id
// as user data, and the cell text is chosen by that id and not by the column's position. Input
// turns Enter and double clicks into openRow().
const char* const kTitles[] = {"Zeit", "Seite", "Schlagzeile"};

// "YYYYMMDD HH:MM:SS" of a headline, which orders by time.
std::string momentOf(const Headline& headline) {
  const std::string& d = headline.date;  // DD.MM.YYYY
  // A date of any other length cannot be cut up by position, so such a headline is ordered by its
  // time alone.
  if (d.size() != 10) return headline.time;
  // "31.12.2023" with "17:05:00" becomes "20231231 17:05:00"; with the year first, comparing the
  // characters compares the moments.
  return d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2) + " " + headline.time;
}

std::string cellText(const Headline& headline, int column) {
  return column == 0 ? headline.time : column == 1 ? std::to_string(headline.page) : headline.text;
}
}  // namespace

class HeadlinesView::Painter : public bTablePaintHandler {
 public:
  explicit Painter(HeadlinesView& view) : m_view(view) {}
  int drawCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect, IRectangle& textRect,
               int flags) override {
    // A 0 from the base painter ends the cell here, before any text is drawn.
    if (!bTablePaintHandler::drawCell(gc, row, column, cellRect, textRect, flags)) return 0;
    // A row outside m_rows yields an empty headline, so a paint request for such a row does not
    // read past the vector.
    Headline headline = m_view.headlineAt(row);
    int id = *static_cast<const int*>(column->userData());
    std::string text = cellText(headline, id);
    if (m_view.m_stale) gc.setPenColor(IColor::darkGray);
    zor::ui::drawCellText(gc, textRect, text, zor::ui::CellAlignment::left);
    return 1;
  }

 private:
  HeadlinesView& m_view;
};

// Keys on the table window; a double click reaches the table's cell canvas,
// which tells the table handler of every button event on a row.
class HeadlinesView::Input : public IKeyboardHandler, public bTableHandler {
 public:
  explicit Input(HeadlinesView& view) : m_view(view) {}
  // Both base classes have a handleEventsFor, so each call names its base; one handler object thus
  // serves keys and row clicks.
  void attach(bTable& table) {
    IKeyboardHandler::handleEventsFor(&table);
    bTableHandler::handleEventsFor(&table);
  }
  void rowClicked(IMouseClickEvent& event, long row) override {
    if (event.mouseButton() == IMouseClickEvent::button1 &&
        event.mouseAction() == IMouseClickEvent::doubleClick)
      m_view.openRow(row);
  }

 protected:
  bool virtualKeyPress(IKeyboardEvent& event) override {
    bTable& table = m_view.m_table;
    if (event.virtualKey() == IKeyboardEvent::enter) {
      // The cursor may be on no row; openRow() ignores that, and Enter still counts as handled.
      m_view.openRow(table.getKeyboardCursor());
      return true;
    }
    return moveInGrid(table, event, false);
  }

 private:
  HeadlinesView& m_view;
};

class HeadlinesView::Refresh : public IHandler {
 public:
  explicit Refresh(HeadlinesView& view) : m_view(view) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    // Other events return false, so that they stay available to the table's remaining handlers.
    if (event.eventId() != headlinesReloadEvent) return false;
    m_view.reload();
    return true;
  }

 private:
  HeadlinesView& m_view;
};

// The handlers are attached before the first reload. The view registers with the store before it
// loads, so a change between the two steps still posts a refresh instead of being missed. The
// columns keep pointers into m_columnIds, which must therefore live as long as the table's
// columns.
HeadlinesView::HeadlinesView(unsigned long id, IWindow* parent, NewsStore& news, long firstPage,
                             long pageCount, std::function<void(long page)> openPage)
    : m_news(news),
      m_first(firstPage),
      m_count(pageCount),
      m_openPage(std::move(openPage)),
      m_table(id, parent, parent, IRectangle(), btsRowSelect | btsColumnSizing),
      m_painter(std::make_unique<Painter>(*this)),
      m_input(std::make_unique<Input>(*this)),
      m_refresh(std::make_unique<Refresh>(*this)) {
  m_painter->handleEventsFor(&m_table);
  m_input->attach(m_table);
  m_refresh->handleEventsFor(&m_table);
  // Indexed by column id, like kTitles; a new column needs an entry in both and in m_columnIds.
  static constexpr long kWidths[] = {70, 60, 520};
  for (int& columnId : m_columnIds)
    m_table.resizeColumn(m_table.addColumn(kTitles[columnId], &columnId, 0), kWidths[columnId], btfNone);
  m_news.addObserver(this);
  reload();
}

// Deregisters before the members are destroyed, because headlinesChanged() uses m_table.
HeadlinesView::~HeadlinesView() { m_news.removeObserver(this); }

Headline HeadlinesView::headlineAt(long row) const {
  if (row < 1 || row > static_cast<long>(m_rows.size())) return {};
  return m_rows[static_cast<std::size_t>(row - 1)];
}

TableText HeadlinesView::shownTable() const {
  TableText shown{columnTitles(m_table), {}};
  for (const Headline& headline : m_rows) {
    std::vector<std::string> cells;
    // Walks the table's own columns, so the cells come in the table's column order and line up
    // with the titles.
    for (long i = 0; i < m_table.columnCount(); ++i)
      cells.push_back(cellText(headline, *static_cast<const int*>(m_table.column(i)->userData())));
    shown.rows.push_back(std::move(cells));
  }
  return shown;
}

void HeadlinesView::openRow(long row) {
  // Rows count from 1: with 5 headlines, 1 to 5 open index 0 to 4, while 0, 6 or an empty callback
  // do nothing.
  if (row < 1 || row > static_cast<long>(m_rows.size()) || !m_openPage) return;
  m_openPage(m_rows[static_cast<std::size_t>(row - 1)].page);
}

void HeadlinesView::setStale(bool stale) {
  if (stale == m_stale) return;
  m_stale = stale;
  m_table.refresh();
}

void HeadlinesView::headlinesChanged() { m_table.postEvent(headlinesReloadEvent); }

void HeadlinesView::reload() {
  m_rows = m_news.headlines(m_first, m_count);
  // Equal moments keep the order in which the store gave them, so they do not change places from
  // one refresh to the next.
  std::stable_sort(m_rows.begin(), m_rows.end(),
                   [](const Headline& a, const Headline& b) { return momentOf(a) > momentOf(b); });
  // The row count follows m_rows and is set after it, so that the rows announced can already be
  // read by the painter.
  m_table.setnRows(static_cast<long>(m_rows.size()), btfRepaint);
  m_table.refresh();  // texts of rows already shown may have changed
}

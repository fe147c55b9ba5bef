// TimeSalesView: columns, texts, tick colours, copying and the posted reload.
#include "views/time_sales_view.h"

#include <algorithm>
#include <cstdio>

#include "views/desk_events.h"
#include "views/grid_keys.h"
#include "views/tick_flash.h"
#include "zor/gui/iclipboard.h"
#include "zor/quoteclasses.h"
#include "zor/ui/bcelltext.h"

namespace {
// Both arrays are indexed by the column ids in m_columnIds, the same 0 to 3 that cellText takes,
// so a new column needs an entry in each of these places.
const char* const kTitles[] = {"Zeit", "Kurs", "Stück", "Volumen"};
constexpr long kWidths[] = {80, 80, 80, 100};

// The tick colours of the quote monitor (the lighter pair on a selected row).
IColor tickColor(int tick, bool selected) {
  // Whatever is not above 0 comes out red, 0 included; drawCell therefore asks for a colour only
  // when the row has a tick.
  unsigned long color =
      tick > 0 ? (selected ? 0x60FF60 : upTickColor) : (selected ? 0xFF7070 : downTickColor);
  // Splits 0xRRGGBB into its bytes: 0x60FF60 gives red 0x60, green 0xFF and blue 0x60, the casts
  // dropping the higher bits.
  return IColor(static_cast<unsigned char>(color >> 16), static_cast<unsigned char>(color >> 8),
                static_cast<unsigned char>(color));
}
}  // namespace

class TimeSalesView::Painter : public bTablePaintHandler {
 public:
  explicit Painter(TimeSalesView& view) : m_view(view) {}
  int drawCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect, IRectangle& textRect,
               int flags) override {
    if (!bTablePaintHandler::drawCell(gc, row, column, cellRect, textRect, flags)) return 0;
    // The user data is the address the constructor gave to addColumn, an int in m_columnIds, so
    // the cast must keep to that type.
    int id = *static_cast<const int*>(column->userData());
    // Stale is tested first, so a price with a tick turns grey too. The pen is set after the base
    // handler's drawing and before the text that uses it.
    if (m_view.m_stale) {
      gc.setPenColor(IColor::darkGray);
    } else if (id == 1 && m_view.tick(row) != 0) {
      gc.setPenColor(tickColor(m_view.tick(row), (flags & bcfSelected) != 0));
    }
    zor::ui::drawCellText(gc, textRect, m_view.cellText(row, id), zor::ui::CellAlignment::right);
    return 1;
  }

 private:
  TimeSalesView& m_view;
};

// Keys and clicks on the table; the menu's choices come back as commands.
class TimeSalesView::Input : public IKeyboardHandler, public bTableHandler, public ICommandHandler {
 public:
  explicit Input(TimeSalesView& view) : m_view(view) {}
  // Each base brings its own handleEventsFor, so the calls are qualified; a plain one would be
  // ambiguous.
  void attach(bTable& table) {
    IKeyboardHandler::handleEventsFor(&table);
    bTableHandler::handleEventsFor(&table);
    ICommandHandler::handleEventsFor(&table);
  }
  void columnClicked(IMouseClickEvent& event, bColumn*) override { open(event); }
  void cellClicked(IMouseClickEvent& event, long, bColumn*) override { open(event); }

 protected:
  bool virtualKeyPress(IKeyboardEvent& event) override { return moveInGrid(m_view.m_table, event); }
  bool characterKeyPress(IKeyboardEvent& event) override {
    if (!event.isCtrlDown() || (event.character() != 'c' && event.character() != 'C')) return false;
    m_view.copySelectedRows();
    return true;
  }
  bool command(ICommandEvent& event) override {
    if (event.commandId() != copyRows) return false;
    m_view.copySelectedRows();
    return true;
  }

 private:
  void open(IMouseClickEvent& event) {
    if (event.mouseButton() != IMouseClickEvent::button2 || event.mouseAction() != IMouseClickEvent::click)
      return;
    IPoint at = event.mousePosition();
    // The click may come from another window than the table. The menu belongs to the table, so the
    // point is mapped to the table first.
    if (event.window() != nullptr) at = IWindow::mapPoint(at, event.window(), &m_view.m_table);
    m_view.m_menu.show(at);
  }
  TimeSalesView& m_view;
};

// The posted reload, on the window thread.
class TimeSalesView::Reload : public IHandler {
 public:
  explicit Reload(TimeSalesView& view) : m_view(view) {}

 protected:
  // The event carries no trades: reload copies what the store holds by then, so several events in
  // a row merely repeat the copy.
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != tradesReloadEvent) return false;
    m_view.reload();
    return true;
  }

 private:
  TimeSalesView& m_view;
};

TimeSalesView::TimeSalesView(unsigned long id, IWindow* parent, TradeStore& trades, QuoteStore& quotes,
                             const TradeKey& key, std::function<void()> quoteMoved)
    : m_trades(trades),
      m_quotes(quotes),
      m_key(key),
      m_quoteMoved(std::move(quoteMoved)),
      m_table(id, parent, parent, IRectangle(), btsRowSelect | btsMultiRowSelect | btsColumnSizing),
      m_painter(std::make_unique<Painter>(*this)),
      m_input(std::make_unique<Input>(*this)),
      m_reload(std::make_unique<Reload>(*this)),
      m_menu(&m_table),
      m_contextKey(m_table, [this](const IPoint& at) { m_menu.show(at); }) {
  m_painter->handleEventsFor(&m_table);
  m_input->attach(m_table);
  m_reload->handleEventsFor(&m_table);
  m_menu.addText(copyRows, "Zeilen kopieren");
  // By reference, because the id's address becomes the column's user data and is read at each
  // paint; the address of a loop copy would dangle.
  for (int& columnId : m_columnIds)
    m_table.resizeColumn(m_table.addColumn(kTitles[columnId], &columnId, 0), kWidths[columnId], btfNone);
  // Observing starts before the first copy: a trade arriving between the two posts a reload, while
  // in the reverse order it could stay unseen until the next change.
  m_trades.addObserver(this);
  m_quotes.addObserver(this);
  reload();
}

// The stores are told to stop before the members go, since tradesChanged and quoteChanged use the
// key, the table and the callback.
TimeSalesView::~TimeSalesView() {
  m_quotes.removeObserver(this);
  m_trades.removeObserver(this);
}

void TimeSalesView::reload() {
  std::vector<Trade> trades = m_trades.trades(m_key);
  std::vector<Row> rows;
  rows.reserve(trades.size());
  int tick = 0;
  for (std::size_t i = 0; i < trades.size(); ++i) {  // oldest first: each against the one before
    // An equal price leaves the tick as it was: prices 10, 10, 11, 11, 9 give 0, 0, 1, 1, -1.
    if (i > 0 && trades[i].price != trades[i - 1].price)
      tick = trades[i].price > trades[i - 1].price ? 1 : -1;
    rows.push_back(Row{trades[i], tick});
  }
  // Turned round after the ticks are worked out; dayVolume relies on the latest trade being at the
  // front.
  std::reverse(rows.begin(), rows.end());
  m_rows = std::move(rows);
  m_table.setnRows(static_cast<long>(m_rows.size()), btfRepaint);
  m_table.refresh();  // the rows already shown moved down
  // Called last, so that the callback already reads the new rows through tradeCount and dayVolume.
  if (m_reloaded) m_reloaded();
}

std::string TimeSalesView::cellText(long row, int column) const {
  if (row < 1 || row > static_cast<long>(m_rows.size())) return {};
  const Trade& t = m_rows[static_cast<std::size_t>(row - 1)].trade;
  if (column == 0) {
    char text[16];
    // The time is taken as a decimal HHMMSS: 93005 splits into 9, 30 and 5 and is shown as
    // 09:30:05.
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", t.time / 10000 % 100, t.time / 100 % 100,
                  t.time % 100);
    return text;
  }
  // Prices and quantities as the venue's quotes show them (64ths where it
  // quotes in fractions).
  KursClass quote(m_key.hapl, m_key.securityNumber, m_key.expiryCode, m_key.strike);
  // A temporary quote of the same instrument carries the trade's values, so that asString formats
  // them by the instrument's own rules.
  Kurs& k = *quote.kurs();
  k.values[kvLast] = t.price;
  k.values[kvLastQuantity] = t.size;
  k.values[kvVolume] = t.volume;
  int valueColumn = column == 1 ? kvLast : column == 2 ? kvLastQuantity : kvVolume;
  return quote.asString(valueColumn, -1).c_str();
}

int TimeSalesView::tick(long row) const {
  if (row < 1 || row > static_cast<long>(m_rows.size())) return 0;
  return m_rows[static_cast<std::size_t>(row - 1)].tick;
}

std::string TimeSalesView::selectedRowsText() const {
  std::vector<long> rows = m_table.selectedRowList();
  std::sort(rows.begin(), rows.end());
  std::string text;
  for (long row : rows) {
    for (long i = 0; i < m_table.columnCount(); ++i)
      text += (i ? "\t" : "") + cellText(row, *static_cast<const int*>(m_table.column(i)->userData()));
    text += "\n";
  }
  return text;
}

void TimeSalesView::copySelectedRows() { zor::gui::setClipboardText(selectedRowsText()); }

void TimeSalesView::setStale(bool stale) {
  if (stale == m_stale) return;
  m_stale = stale;
  m_table.refresh();
}

void TimeSalesView::tradesChanged(const TradeKey& key) {
  // Runs on a network thread, so it leaves m_rows alone: it compares the key, which stays as
  // constructed, and posts.
  if (key == m_key) m_table.postEvent(tradesReloadEvent);
}

// On the feed's thread: a change of the instrument's quote may be a trade.
void TimeSalesView::quoteChanged(long hapl, long row) {
  if (hapl != m_key.hapl || !m_quoteMoved) return;
  KursStammClass quote = m_quotes.quote(hapl, row);
  const Kurs& k = *quote.kurs();
  // The hapl was compared above; these three complete the key. The callback runs here, on the
  // feed's thread, not on the window's.
  if (k.securityNumber == m_key.securityNumber && k.expiryCode == m_key.expiryCode &&
      k.strike == m_key.strike)
    m_quoteMoved();
}

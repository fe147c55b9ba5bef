// TimeSalesView: a bTable of one instrument's trades from the TradeStore,
// newest first: time, price (green when it rose against the trade before,
// red when it fell, an unchanged price keeps the colour of the last move),
// size and the day's volume up to the trade. Ctrl+C and the context menu
// (right mouse button, Shift+F10, the Menu key: Zeilen kopieren) copy the
// selected rows as tab-separated text. It also watches the instrument's
// quote in the QuoteStore and calls quoteMoved when the feed brought a
// change of it, so that its window can have the new trades fetched.
//
// Threads: made, used and destroyed on its window's thread. The stores tell
// it of changes on the network threads; it posts a reload, which copies the
// trades on the window thread (painting reads only that copy).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stores/quote_store.h"
#include "stores/trade_store.h"
#include "views/context_key.h"
#include "zor/gui/ipopupmenu.h"
#include "zor/zoruil.h"

class TimeSalesView : public TradeStoreObserver, public QuoteStoreObserver {
 public:
  TimeSalesView(unsigned long id, IWindow* parent, TradeStore& trades, QuoteStore& quotes,
                const TradeKey& key, std::function<void()> quoteMoved);
  ~TimeSalesView() override;
  TimeSalesView(const TimeSalesView&) = delete;
  TimeSalesView& operator=(const TimeSalesView&) = delete;

  bTable& table() { return m_table; }
  const TradeKey& key() const { return m_key; }
  // Window thread, from the last reload.
  long tradeCount() const { return static_cast<long>(m_rows.size()); }
  float dayVolume() const { return m_rows.empty() ? 0.0f : m_rows.front().trade.volume; }
  // The text of a cell (row 1 the newest; columns 0 time, 1 price, 2 size,
  // 3 volume) and its tick: 1 rose, -1 fell, 0 neither yet.
  std::string cellText(long row, int column) const;
  int tick(long row) const;
  // The selected rows, one line each, the columns in the table's order
  // separated by tabs ("" when none is selected).
  std::string selectedRowsText() const;
  void copySelectedRows();
  enum MenuItem : unsigned long { copyRows = 801 };
  IPopupMenu& contextMenu() { return m_menu; }
  // While the session is down the trades are drawn grey.
  void setStale(bool stale);
  // Called after each reload (window thread): the window's title follows.
  void setReloaded(std::function<void()> reloaded) { m_reloaded = std::move(reloaded); }
  // Copies the store's trades now (the posted reload does the same).
  void reload();

  void tradesChanged(const TradeKey& key) override;
  void quoteChanged(long hapl, long row) override;
  void rowsChanged(long, long) override {}

 private:
  class Painter;
  class Input;
  class Reload;
  struct Row {
    Trade trade;
    int tick = 0;
  };

  TradeStore& m_trades;
  QuoteStore& m_quotes;
  TradeKey m_key;
  std::function<void()> m_quoteMoved;
  std::function<void()> m_reloaded;
  std::vector<Row> m_rows;  // window thread, newest first
  bool m_stale = false;
  int m_columnIds[4] = {0, 1, 2, 3};
  bTable m_table;
  std::unique_ptr<Painter> m_painter;
  std::unique_ptr<Input> m_input;
  std::unique_ptr<Reload> m_reload;
  IPopupMenu m_menu;
  ContextKey m_contextKey;
};

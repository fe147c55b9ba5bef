// QuoteMonitor: a quote monitor window's contents, a bTable of the quotes of
// one venue from the QuoteStore. Leading fixed columns are the symbol (22) and
// the name (23); the chosen quote display columns follow, titled from txtres
// (HaPlColumnId::asString). Cells are the store's display texts; rows can be
// selected; the cursor keys move the keyboard cursor.
//
// Threads: made, used and destroyed on its window's thread. The store tells
// it of changes on the network thread; it answers by posting: refreshRow for
// a changed quote on screen, an event of its own for a new row count, so the network
// thread never waits for the window.
#pragma once

#include <memory>
#include <vector>

#include "quote_store.h"
#include "zor/zoruil.h"

class QuoteMonitor : public QuoteStoreObserver {
 public:
  static constexpr long symbolColumn = 22;
  static constexpr long nameColumn = 23;
  // The columns shown when none are chosen: last, time, change, change in %,
  // bid, ask, volume, open, high, low, previous close.
  static std::vector<long> defaultColumns();

  QuoteMonitor(unsigned long id, IWindow* parent, QuoteStore& store, long hapl, std::vector<long> columns);
  ~QuoteMonitor() override;
  QuoteMonitor(const QuoteMonitor&) = delete;
  QuoteMonitor& operator=(const QuoteMonitor&) = delete;

  bTable& table() { return m_table; }
  long hapl() const { return m_hapl; }
  const std::vector<long>& columns() const { return m_columns; }  // after the fixed two
  // The display column a table column shows.
  static long columnOf(bColumn* column);

  // While the feed is down the quotes are not live: cells are drawn grey.
  void setStale(bool stale);
  bool stale() const { return m_stale; }

  void quoteChanged(long hapl, long row) override;
  void rowsChanged(long hapl, long rows) override;

 private:
  class Painter;
  class Keys;
  class RowCount;
  class Widths;

  QuoteStore& m_store;
  long m_hapl;
  std::vector<long> m_columns;
  std::vector<long> m_columnIds;  // every table column's display column, owned here
  bool m_stale = false;
  bTable m_table;
  std::unique_ptr<Painter> m_painter;
  std::unique_ptr<Keys> m_keys;
  std::unique_ptr<Widths> m_widths;
  std::unique_ptr<RowCount> m_rowCount;
};

// QuoteMonitor: a quote monitor window's contents, a bTable of the quotes of
// one venue from the QuoteStore. Leading fixed columns are the symbol (22) and
// the name (23); the chosen quote display columns follow, titled from txtres
// (HaPlColumnId::asString). Column widths are fitted to the contents once,
// when the first rows arrive, and kept from then on (or restored). Cells are the store's display texts; rows
// can be selected; the cursor keys move the keyboard cursor. Tick colours and the flash of changed cells come
// from a TickFlash; the cells whose flash ended are repainted in one posted batch. A MonitorOrder maps the
// table's rows to the store's: sorted by a title click, narrowed by a filter.
//
// Threads: made, used and destroyed on its window's thread. The store tells
// it of changes on the network thread; it answers by posting: the changed
// cells of quotes on screen gather in one list with one event for the
// batch (the window thread repaints each row's changed cells once), an event
// of its own for a new row count, so the network thread never waits for the
// window.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "stores/posted_batch.h"
#include "stores/quote_store.h"
#include "views/context_key.h"
#include "views/csv_table.h"
#include "views/monitor_order.h"
#include "views/tick_flash.h"
#include "zor/zoruil.h"

class QuoteMonitor : public QuoteStoreObserver {
 public:
  static constexpr long symbolColumn = dcSymbol;
  static constexpr long nameColumn = dcName;
  // The columns shown when none are chosen: last, time, change, change in %,
  // bid, ask, volume, open, high, low, previous close.
  static std::vector<long> defaultColumns();
  // A venue's default columns: a derivatives venue's (contract_order.h)
  // start with the expiry (with call or put) and the strike.
  static std::vector<long> defaultColumnsOf(long hapl);

  QuoteMonitor(unsigned long id, IWindow* parent, QuoteStore& store, long hapl, std::vector<long> columns);
  ~QuoteMonitor() override;
  QuoteMonitor(const QuoteMonitor&) = delete;
  QuoteMonitor& operator=(const QuoteMonitor&) = delete;

  bTable& table() { return m_table; }
  long hapl() const { return m_hapl; }
  // The display columns a monitor offers after the symbol and name: the
  // quote columns that have a text (0..21, expiry 24, strike 25, venue 26,
  // change in % 28, change 29).
  static const std::vector<long>& choosableColumns();
  // Whether a table column can show the display column: 0..30 (every column
  // titled in txtres).
  static bool isDisplayColumn(long column);

  // The display columns after the symbol and name, in the table's order
  // (a title drag changes it).
  std::vector<long> columns() const;
  // Shows exactly these display columns after the symbol and name, in this
  // order: columns no longer named go, new ones come with widths fitted to
  // their title and contents, the others keep their widths. Repeated ones,
  // the symbol, the name and ids that are no display column are skipped.
  void setColumns(std::vector<long> columns);
  // Each table column's display column and width, in the table's order.
  std::vector<std::pair<long, long>> columnWidths() const;
  // Restores saved widths (display column -> width); the widths are then no
  // longer fitted to the contents when rows arrive.
  void setColumnWidths(const std::vector<std::pair<long, long>>& widths);
  // The display column a table column shows.
  static long columnOf(bColumn* column);

  // Called on the window's thread after a cell's text was drawn (for
  // measuring update-to-pixel latency); empty by default.
  using CellPainted = std::function<void(long row, long column, const IString& text)>;
  void setCellPainted(CellPainted hook) { m_cellPainted = std::move(hook); }

  const MonitorOrder& order() const { return m_order; }
  // The text of a display column at a shown place (1 = top), UTF-8.
  std::string shownText(long place, long column) const;
  // The selected rows as shown, one line each, the columns' texts in the
  // table's order separated by tabs ("" when none is selected).
  std::string selectedRowsText() const;
  // Every shown row with the column titles, in the table's order (export).
  TableText shownTable() const;
  // The instruments of the selected rows, in the shown order.
  std::vector<std::tuple<long, long, long, long>> selectedInstruments() const;
  // Selects the store row alone and puts the keyboard cursor on it, scrolled
  // into view; false when the row is not shown (filtered out or unknown).
  bool showRow(long row);
  // Sorts by a display column (unsorted: the stock list's order).
  void sortBy(long column, MonitorOrder::Direction direction);
  // Shows only the rows whose symbol or name contains the text ("" all).
  void filterBy(const std::string& text);
  // A click on a column's title: ascending, descending, stock-list order.
  void titleClicked(bColumn* column);
  // Called on a right click on a cell or a title, with the point in the
  // table's coordinates and the clicked display column (-1 none).
  using ContextRequest = std::function<void(const IPoint& at, long column)>;
  void setContextRequest(ContextRequest request) { m_contextRequest = std::move(request); }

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
  class FlashEnds;
  class Reorder;
  class ChangedCells;
  void flashesEnded(long row, TickFlash::ColumnMask columns);
  // Repaints the marked columns of store rows that are on screen: each row
  // once (its entries merged), the whole row for a row first seen.
  void repaintCells(std::vector<std::pair<long, TickFlash::ColumnMask>> cells, int flags);
  void resetFlash();
  std::vector<KursStammClass> quotes() const;
  // The table's rows after the order changed (window thread).
  void showOrder();
  // The sort mark on the sorted column's title.
  void showSortMark();
  // The selection and the keyboard cursor are kept as store rows, so they
  // follow their quotes when the order changes (window thread).
  void rememberSelection();
  void followSelection();

  QuoteStore& m_store;
  long m_hapl;
  bool m_stale = false;
  bTable m_table;
  std::unique_ptr<Painter> m_painter;
  std::unique_ptr<Keys> m_keys;
  std::unique_ptr<Widths> m_widths;
  std::unique_ptr<RowCount> m_rowCount;
  std::unique_ptr<ContextKey> m_contextKey;  // Shift+F10, the Menu key
  CellPainted m_cellPainted;
  ContextRequest m_contextRequest;

  std::unique_ptr<FlashEnds> m_flashEnds;
  std::unique_ptr<Reorder> m_reorder;
  std::unique_ptr<ChangedCells> m_changedCells;
  PostedBatch<std::pair<long, TickFlash::ColumnMask>> m_changed;  // from the store's thread: cells to repaint
  MonitorOrder m_order;
  std::atomic<bool> m_reorderPosted{false};
  std::vector<long> m_selectedRows;  // store rows
  long m_cursorRow = 0;
  bool m_followingSelection = false;
  bool m_widthsSettled = false;  // fitted once to the first rows, or restored: kept from then on
  PostedBatch<std::pair<long, TickFlash::ColumnMask>> m_ended;  // from the flash thread: cells to repaint
  std::unique_ptr<TickFlash> m_flash;                           // last: its thread ends first
};

// MonitorOrder: which quotes of a venue a monitor shows, and in what order.
// Sorted by one display column (ascending or descending by its value:
// figures as numbers, the time as a time, texts in German order) or in the
// stock list's order; narrowed by a filter to the rows whose symbol or name
// contains a text (without regard to case or umlauts). Rows without a value
// in the sort column come last in both directions; equal values keep the
// stock list's order. A derivatives venue's stock-list order is its
// contracts' (contract_order.h): by underlying, expiry, strike, call before
// put.
//
// The shown rows are an order-statistics tree (the rank of an entry and the
// entry of a rank in O(log n)), so a changed quote moves to its new place in
// O(log n) without sorting the venue again. Rows are the store's (1 = first
// in the stock list); shown places count from 1 too.
//
// Threads: any; one mutex. The store's thread updates, the window thread
// maps places to rows while painting.
#pragma once

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "zor/quoteclasses.h"

class MonitorOrder {
 public:
  enum Direction : int { unsorted = 0, ascending = 1, descending = -1 };

  // The venue's quotes as they are now (index 0 = row 1); read under the
  // order's lock, so an update told later is never overtaken by the copy.
  using Quotes = std::function<std::vector<KursStammClass>()>;

  // Lays out the order again from the quotes.
  void rebuild(const Quotes& quotes);
  void setSort(long column, Direction direction, const Quotes& quotes);
  // Whether the unsorted order is the contracts' (before the first rebuild).
  void setContractOrder(bool contracts);
  // "" shows every row.
  void setFilter(const std::string& text, const Quotes& quotes);
  // A row's quote changed: moves it to its place. Returns whether the place
  // or the row's presence changed (rows between may have moved).
  bool update(long row, const KursStammClass& quote);

  long sortColumn() const;
  Direction direction() const;
  std::string filter() const;
  // Whether the order differs from the plain stock list.
  bool active() const;
  long shownRows() const;
  // The store row shown at a place, 0 outside.
  long rowAt(long place) const;
  // The place of a store row, 0 when it is not shown.
  long placeOf(long row) const;

  // Whether the quote's symbol or name contains the folded text.
  static bool matches(const KursStammClass& quote, const std::string& foldedText);
  // The next direction of a click on a column's title: ascending on a new
  // column, then descending, then the stock list's order.
  static Direction nextDirection(long sortedColumn, Direction direction, long clickedColumn);

 private:
  struct Key {
    std::string underlying;  // the contract order's first key, else ""
    bool missing = false;
    double number = 0;
    std::string text;
    long row = 0;
  };
  struct KeyLess {
    int direction = 1;
    bool operator()(const Key& a, const Key& b) const;
  };
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, KeyLess, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  struct RowState {
    bool shown = false;
    Key key;
  };
  Key keyOf(const KursStammClass& quote, long row) const;
  void rebuildLocked(const Quotes& quotes);
  bool sortedOrFiltered() const { return m_direction != unsorted || !m_filter.empty() || m_contracts; }

  mutable std::mutex m_mutex;
  long m_column = 0;
  Direction m_direction = unsorted;
  bool m_contracts = false;
  std::string m_filter;  // folded
  std::string m_filterText;
  std::vector<RowState> m_rows;  // index = row - 1
  Tree m_tree;
};

// MonitorOrder: sort keys by column and the order-statistics tree.
#include "views/monitor_order.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "views/contract_order.h"
#include "views/german_fold.h"
#include "zor/cp850.h"

namespace {
// Maps places on the screen to stock rows and back, through a tree of sort keys that can also
// count. rebuildLocked() takes all quotes, drops those the filter rejects and inserts a key for
// each of the others; update() then adjusts a single row. m_rows holds for each row whether it is
// shown and the key it has in the tree, and the two must agree, because a row is found again only
// by that key. While nothing is sorted or filtered the tree stays empty and place equals row. The
// public methods that use this state hold m_mutex.
float valueOf(const Kurs& quote, int index) {
  float value;  // copied out: the record is packed
  std::memcpy(&value, reinterpret_cast<const char*>(&quote.values) + index * sizeof(float), sizeof value);
  return value;
}

// Display columns sorted by number: the quote values (the time as hhmmss),
// change, change in %, security number, strike and expiry (as the contract's
// rank).
bool sortsAsNumber(long column) {
  return (column >= 0 && column < kursValueCount) || column == dcSecurityNumber || column == dcStrike ||
         column == dcExpiry || column == dcChangePercent || column == dcChange;
}

std::string foldedText(const KursStammClass& quote, int column) {
  // The quote's text is converted from code page 850 first, because foldGerman recognises umlauts
  // by their UTF-8 bytes.
  IString raw = quote.asString(column, -1);
  return foldGerman(cp850ToUtf8(raw.c_str(), raw.length()));
}
}  // namespace

// The direction turns only number and text round. Underlyings stay in ascending order, and rows
// without a value come last both ways. The row number settles ties, so no two rows have equal keys
// and the tree keeps them all.
bool MonitorOrder::KeyLess::operator()(const Key& a, const Key& b) const {
  if (a.underlying != b.underlying) return a.underlying < b.underlying;
  if (a.missing != b.missing) return b.missing;
  if (!a.missing) {
    if (a.number != b.number) return direction > 0 ? a.number < b.number : a.number > b.number;
    if (a.text != b.text) return direction > 0 ? a.text < b.text : a.text > b.text;
  }
  return a.row < b.row;
}

MonitorOrder::Key MonitorOrder::keyOf(const KursStammClass& quote, long row) const {
  Key key;
  key.row = row;
  if (m_direction == unsorted) {  // the stock list's order, or the contracts'
    if (m_contracts) {
      const Kurs& k = *quote.kurs();
      char security[16];  // two underlyings of one name stay apart
      // Padding to ten digits makes the numbers compare as text in numeric order: number 42 is
      // appended as 0000000042. The control character sorts before printable ones, so a name stays
      // ahead of longer names that begin with it.
      std::snprintf(security, sizeof security, "\x1f%010ld", static_cast<long>(k.securityNumber));
      key.underlying = foldedText(quote, dcName) + security;
      key.number = contractRank(k.hapl, k.expiryCode, k.strike);
    }
    return key;
  }
  IString shown = quote.asString(static_cast<int>(m_column), -1);
  key.missing = shown.length() == 0;
  // Number and text keep their defaults here; KeyLess does not look at them when both keys are
  // missing.
  if (key.missing) return key;
  if (!sortsAsNumber(m_column)) {
    key.text = foldedText(quote, static_cast<int>(m_column));
    return key;
  }
  const Kurs& k = *quote.kurs();
  switch (m_column) {
    case dcSecurityNumber:
      key.number = k.securityNumber;
      break;
    case dcStrike:
      key.number = k.strike;
      break;
    case dcExpiry:
      key.number = contractRank(k.hapl, k.expiryCode, k.strike);
      break;
    case dcChangePercent:
    case dcChange: {
      double last = valueOf(k, kvLast), previous = valueOf(k, kvPrevClose);
      // With last 102 and previous close 100, change gives 2 and change in % gives 0.02; the
      // factor of 100 is left out because it would not alter the order.
      key.number = m_column == dcChange ? last - previous : (last - previous) / previous;
      break;
    }
    default:
      key.number = valueOf(k, static_cast<int>(m_column));
  }
  return key;
}

// The text must already be folded, as m_filter is, since it is compared with folded symbols and
// names.
bool MonitorOrder::matches(const KursStammClass& quote, const std::string& text) {
  return foldedText(quote, dcSymbol).find(text) != std::string::npos ||
         foldedText(quote, dcName).find(text) != std::string::npos;
}

MonitorOrder::Direction MonitorOrder::nextDirection(long sortedColumn, Direction direction,
                                                    long clickedColumn) {
  // Clicks on one column go from ascending to descending to unsorted; another column starts again
  // at ascending.
  if (sortedColumn != clickedColumn || direction == unsorted) return ascending;
  return direction == ascending ? descending : unsorted;
}

// The caller must hold m_mutex. The source is called under that lock, so it must not call a
// locking method of this object.
void MonitorOrder::rebuildLocked(const Quotes& source) {
  std::vector<KursStammClass> quotes = source();
  // The comparison belongs to the tree, so a new direction needs a new tree.
  m_tree = Tree(KeyLess{m_direction == descending ? -1 : 1});
  m_rows.assign(quotes.size(), RowState{});
  // m_rows already has its full size here, because shownRows(), rowAt() and placeOf() use it when
  // no tree is built.
  if (!sortedOrFiltered()) return;
  for (std::size_t i = 0; i < quotes.size(); ++i) {
    long row = static_cast<long>(i) + 1;
    RowState& state = m_rows[i];
    state.shown = m_filter.empty() || matches(quotes[i], m_filter);
    if (!state.shown) continue;
    state.key = keyOf(quotes[i], row);
    m_tree.insert(state.key);
  }
}

// Only sets the flag; existing keys keep their old form until the next rebuild.
void MonitorOrder::setContractOrder(bool contracts) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_contracts = contracts;
}

void MonitorOrder::rebuild(const Quotes& quotes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  rebuildLocked(quotes);
}

void MonitorOrder::setSort(long column, Direction direction, const Quotes& quotes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_column = direction == unsorted ? 0 : column;
  m_direction = direction;
  rebuildLocked(quotes);
}

void MonitorOrder::setFilter(const std::string& text, const Quotes& quotes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_filterText = text;
  // The folded text does the matching, while m_filterText keeps what was typed for filter() to
  // return.
  m_filter = foldGerman(text);
  rebuildLocked(quotes);
}

// Returns true when the row's place in the tree changed, or when it appeared or vanished; false
// means that the places of all rows still hold.
bool MonitorOrder::update(long row, const KursStammClass& quote) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!sortedOrFiltered() || row < 1 || static_cast<std::size_t>(row) > m_rows.size()) return false;
  RowState& state = m_rows[static_cast<std::size_t>(row - 1)];
  bool shown = m_filter.empty() || matches(quote, m_filter);
  // A row that was hidden and stays hidden has no tree entry to look after.
  if (!shown && !state.shown) return false;
  Key key = keyOf(quote, row);
  if (shown && state.shown) {
    // The place stays exactly when the new key still sorts between the
    // row's neighbours: then the entry is changed where it is (the tree's
    // order and its subtree sizes stay valid), else it moves.
    KeyLess less = m_tree.get_cmp_fn();
    // Found by the old key, so state.key must not be overwritten before this. With neighbours 10
    // and 30, a change from 20 to 25 stays in place, while 35 is erased and inserted again.
    auto at = m_tree.find(state.key);
    auto next = std::next(at);
    bool afterPrevious = at == m_tree.begin() || less(*std::prev(at), key);
    bool beforeNext = next == m_tree.end() || less(key, *next);
    if (afterPrevious && beforeNext) {
      const_cast<Key&>(*at) = key;  // the tree's entry is not const itself
      state.key = std::move(key);
      return false;
    }
    m_tree.erase(at);
    m_tree.insert(key);
    state.key = std::move(key);
    return true;
  }
  // Only a row that appears or vanishes gets here. The old key is erased before state.key takes
  // the new one, as the tree could not find the entry otherwise.
  if (state.shown) m_tree.erase(state.key);
  state.shown = shown;
  state.key = std::move(key);
  if (shown) m_tree.insert(state.key);
  return true;
}

long MonitorOrder::sortColumn() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_column;
}

MonitorOrder::Direction MonitorOrder::direction() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_direction;
}

std::string MonitorOrder::filter() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_filterText;
}

bool MonitorOrder::active() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return sortedOrFiltered();
}

long MonitorOrder::shownRows() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The tree holds only the rows the filter lets through, so its size is the count; without sort
  // or filter every row is shown.
  return sortedOrFiltered() ? static_cast<long>(m_tree.size()) : static_cast<long>(m_rows.size());
}

long MonitorOrder::rowAt(long place) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!sortedOrFiltered()) return place >= 1 && static_cast<std::size_t>(place) <= m_rows.size() ? place : 0;
  if (place < 1 || static_cast<std::size_t>(place) > m_tree.size()) return 0;
  // The tree counts from 0 and places from 1. An invalid place has already returned 0, which is no
  // row.
  return m_tree.find_by_order(static_cast<std::size_t>(place - 1))->row;
}

long MonitorOrder::placeOf(long row) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (row < 1 || static_cast<std::size_t>(row) > m_rows.size()) return 0;
  if (!sortedOrFiltered()) return row;
  const RowState& state = m_rows[static_cast<std::size_t>(row - 1)];
  // order_of_key counts the keys before this one: with three ahead of it the row is at place 4. A
  // row hidden by the filter gives 0.
  return state.shown ? static_cast<long>(m_tree.order_of_key(state.key)) + 1 : 0;
}

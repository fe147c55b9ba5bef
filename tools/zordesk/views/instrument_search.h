// InstrumentSearch: finds instruments across venues by what a user types:
// symbol, name or security number. Texts compare folded (german_fold.h), so
// "mun" finds "Münchener". The best matches come first:
//   exact symbol or security number, then symbol (or number) prefix, then
//   names whose words begin with every typed word, then names that contain
//   the typed text;
// within a rank securities before the options and futures on them (which
// share their number), then the shorter symbol, symbol, venue and row.
// The index is built once from entries (or the QuoteStore's loaded venues);
// find() scans the folded texts, so a key costs one pass over the index.
//
// Threads: build on one thread; find() may then be called from any (const).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stores/quote_store.h"

struct SearchEntry {
  long hapl = 0;
  long row = 0;  // the instrument's row in its venue
  long securityNumber = 0;
  std::string symbol;   // UTF-8
  std::string name;     // UTF-8
  long expiryCode = 0;  // with strike: which contract of the underlying
  long strike = 0;
};

struct SearchMatch {
  enum Rank : int { exact = 0, prefix = 1, nameWords = 2, nameContains = 3 };
  const SearchEntry* entry = nullptr;
  Rank rank = exact;
};

class InstrumentSearch {
 public:
  InstrumentSearch() = default;
  explicit InstrumentSearch(std::vector<SearchEntry> entries);
  // Every instrument of the venues the store has rows of.
  static InstrumentSearch fromStore(const QuoteStore& store);

  // The best matches of the typed text, at most limit; none for a text
  // without letters or digits.
  std::vector<SearchMatch> find(std::string_view typed, std::size_t limit) const;
  std::size_t size() const { return m_entries.size(); }

 private:
  struct Folded {
    std::string symbol;
    std::string name;
    std::string number;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> words;  // (start, length) in name
  };
  std::vector<SearchEntry> m_entries;
  std::vector<Folded> m_folded;  // parallel to m_entries
};

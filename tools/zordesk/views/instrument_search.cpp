// InstrumentSearch: the folded index and its ranking.
#include "views/instrument_search.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <tuple>

#include "views/german_fold.h"

namespace {
// The words of a folded text: runs of anything but blanks and punctuation.
std::vector<std::string_view> wordsOf(std::string_view text) {
  // The views point into the caller's text, which must outlive them.
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos;
  // Runs one step past the end, so that the last word is closed like the others; the test for the
  // end comes first and keeps text[i] in range. "dt. telekom-ag" gives "dt", "telekom" and "ag",
  // and adjoining separators give no empty word.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool separator = i == text.size() || text[i] == ' ' || text[i] == '-' || text[i] == '.' ||
                           text[i] == ',' || text[i] == '/' || text[i] == '&' || text[i] == '(' ||
                           text[i] == ')';
    if (!separator && start == std::string_view::npos) start = i;
    if (separator && start != std::string_view::npos) {
      words.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
    }
  }
  return words;
}

// substr cuts at the end of the text, so a head longer than the text simply compares unequal.
bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// Whether every typed word begins some word of the name.
bool wordsBegin(std::string_view name, const std::vector<std::pair<std::uint16_t, std::uint16_t>>& words,
                const std::vector<std::string_view>& typedWords) {
  // Each typed word is looked up on its own, so their order does not matter: "ruck mun" fits
  // "munchener ruck". An empty list would fit every name; find() returns before that can happen.
  return std::all_of(typedWords.begin(), typedWords.end(), [&](std::string_view typed) {
    return std::any_of(words.begin(), words.end(), [&](const auto& word) {
      return startsWith(name.substr(word.first, word.second), typed);
    });
  });
}

std::string trimmed(std::string text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && blank(text[first])) ++first;
  return text.substr(first);
}
}  // namespace

// Folds every entry once, in the same order as m_entries, so that one index serves both vectors.
InstrumentSearch::InstrumentSearch(std::vector<SearchEntry> entries) : m_entries(std::move(entries)) {
  m_folded.reserve(m_entries.size());
  for (const SearchEntry& entry : m_entries) {
    Folded folded{foldGerman(entry.symbol), foldGerman(entry.name), std::to_string(entry.securityNumber), {}};
    if (folded.name.size() > 0xFFFF) folded.name.resize(0xFFFF);  // master-data names are far shorter
    const std::string_view name = folded.name;
    // Words are stored as offsets and not as views, because moving a Folded may move the
    // characters of a short string. The cap on the name's length makes start and length fit 16
    // bits.
    for (std::string_view word : wordsOf(name))
      folded.words.emplace_back(static_cast<std::uint16_t>(word.data() - name.data()),
                                static_cast<std::uint16_t>(word.size()));
    m_folded.push_back(std::move(folded));
  }
}

InstrumentSearch InstrumentSearch::fromStore(const QuoteStore& store) {
  std::vector<SearchEntry> entries;
  for (long hapl : store.venues()) {
    const long rows = store.rows(hapl);
    // The store's rows count from 1, and the last one is included.
    for (long row = 1; row <= rows; ++row) {
      KursStammClass quote = store.quote(hapl, row);
      SearchEntry entry;
      entry.hapl = hapl;
      entry.row = row;
      entry.securityNumber = quote.kurs()->securityNumber;
      entry.expiryCode = quote.kurs()->expiryCode;
      entry.strike = quote.kurs()->strike;
      entry.symbol = store.text(hapl, row, dcSymbol).c_str();
      entry.name = store.text(hapl, row, dcName).c_str();
      entries.push_back(std::move(entry));
    }
  }
  return InstrumentSearch(std::move(entries));
}

std::vector<SearchMatch> InstrumentSearch::find(std::string_view typed, std::size_t limit) const {
  // The query gets the same folding as the index, so plain byte comparison is enough from here on.
  const std::string query = trimmed(foldGerman(typed));
  std::vector<SearchMatch> found;
  if (query.empty() || limit == 0) return found;
  const std::vector<std::string_view> typedWords = wordsOf(query);
  // A query such as "--" is not empty but has no words, and would otherwise match every name by
  // its words.
  if (typedWords.empty()) return found;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const Folded& folded = m_folded[i];
    SearchMatch::Rank rank;
    // The tests run from best to worst and the first that holds decides, so an entry is found at
    // most once. For the number 710000, "710000" is exact and "710" a prefix; for the name
    // "munchener ruck", "ruck" is nameWords and "chen" only nameContains.
    if (folded.symbol == query || folded.number == query)
      rank = SearchMatch::exact;
    else if (startsWith(folded.symbol, query) || startsWith(folded.number, query))
      rank = SearchMatch::prefix;
    else if (wordsBegin(folded.name, folded.words, typedWords))
      rank = SearchMatch::nameWords;
    else if (folded.name.find(query) != std::string::npos)
      rank = SearchMatch::nameContains;
    else
      continue;
    // The match points into m_entries, so results must not be used after this object is gone.
    found.push_back({&m_entries[i], rank});
  }
  // False sorts before true in the tuple, which puts entries without expiry and strike first.
  const auto derivative = [](const SearchEntry& entry) { return entry.expiryCode != 0 || entry.strike != 0; };
  const auto better = [&](const SearchMatch& a, const SearchMatch& b) {
    // std::cref makes the tuples refer to the symbols instead of copying them at each comparison.
    // Venue and row come last to settle ties, as partial_sort does not keep equal elements in
    // order.
    return std::make_tuple(a.rank, derivative(*a.entry), a.entry->symbol.size(), std::cref(a.entry->symbol),
                           a.entry->hapl, a.entry->row) <
           std::make_tuple(b.rank, derivative(*b.entry), b.entry->symbol.size(), std::cref(b.entry->symbol),
                           b.entry->hapl, b.entry->row);
  };
  // The limit is cut to the number found, because the middle iterator must not pass the end. Only
  // the kept matches are put in order; the rest are dropped.
  const std::size_t kept = std::min(limit, found.size());
  std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(kept), found.end(), better);
  found.resize(kept);
  return found;
}

// SearchPrompt: the instrument search as a small frame window over the
// desktop. It shows the typed text and the best matches (InstrumentSearch)
// with symbol, name, venue, last price and change in %, the chosen one
// marked; while stock lists of venues it waits for have not come (a venue
// the server has no instruments of counts as come), a line says how many
// it still loads. Keys: printable keys type, Backspace
// takes back, Up/Down choose, Enter (or a double click on a match) hands
// the chosen match to the callback to open, Ctrl+Enter hands it to be
// added to a watch list (the prompt stays open), Esc closes.
//
// Lifetime: made with new; it deletes itself once closed.
//
// Threads: the window thread's; the store tells it of new rows on the
// network thread, answered by one posted rebuild of the index.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "stores/quote_store.h"
#include "views/instrument_search.h"
#include "zor/zoruil.h"

class SearchPrompt : public IFrameWindow, public QuoteStoreObserver {
 public:
  enum class Choice { open, addToWatchList };
  using Chosen = std::function<void(const SearchEntry&, Choice)>;
  static constexpr std::size_t shownMatches = 12;

  // loading: venues whose stock lists were asked for; the prompt says so
  // until each has rows.
  SearchPrompt(IWindow* over, QuoteStore& store, std::vector<long> loading, Chosen chosen);
  ~SearchPrompt() override;

  const std::string& typedText() const { return m_text; }
  // Types a UTF-8 text, as keys would.
  void type(const std::string& text);
  // The matches shown now, best first, and the chosen one's index.
  const std::vector<SearchMatch>& matches() const { return m_matches; }
  std::size_t chosenIndex() const { return m_chosen; }
  // "lädt 3 von 12 Börsen ...", or which venues are searched.
  std::string noteText() const;
  // The line shown for a match: symbol, name, venue, last, change in %.
  std::string matchText(const SearchMatch& match) const;
  // As Enter (open, the prompt closes) or Ctrl+Enter (add, it stays).
  void choose(Choice choice);

  void quoteChanged(long, long) override {}
  void rowsChanged(long hapl, long rows) override;

 protected:
  bool defaultProcedure(IEvent& event) override;

 private:
  class Lines;
  void rebuild();
  void research();
  long loadingCount() const;

  QuoteStore& m_store;
  std::vector<long> m_loading;
  Chosen m_chosenCallback;
  InstrumentSearch m_search;
  std::string m_text;
  std::vector<SearchMatch> m_matches;
  std::size_t m_chosen = 0;
  std::atomic<bool> m_rebuildPosted{false};
  mutable std::mutex m_answeredMutex;
  std::set<long> m_answered;  // venues whose stock list came, from the store's thread
  std::unique_ptr<Lines> m_lines;
};

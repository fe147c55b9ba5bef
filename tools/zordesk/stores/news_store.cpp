// NewsStore: headlines and pages by page number.
#include "stores/news_store.h"

#include <algorithm>

#include "zor/cp850.h"

// Stores each headline under its page number and tells the observers once per call, however many
// headlines changed. A repeat with the same text, date and time changes nothing and, alone, causes
// no call.
void NewsStore::addHeadlines(const std::vector<Headline>& headlines) {
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Headline& headline : headlines) {
      Headline& stored = m_headlines[headline.page];
      if (stored.text == headline.text && stored.date == headline.date && stored.time == headline.time)
        continue;
      stored = headline;
      changed = true;
    }
  }
  if (!changed) return;
  // The callbacks run with m_observerMutex held, so removeObserver waits for a running callback to
  // end. An observer must not add or remove observers from inside its callback, because the mutex
  // is not recursive.
  std::lock_guard<std::mutex> lock(m_observerMutex);
  for (NewsStoreObserver* observer : m_observers) observer->headlinesChanged();
}

void NewsStore::addPage(long page, const std::string& date, const std::string& time,
                        const std::string& cp850Text) {
  NewsPage out;
  out.date = date;
  out.time = time;
  std::string text = cp850ToUtf8(cp850Text.data(), cp850Text.size());
  std::size_t at = 0;
  bool first = true;
  // The <= gives empty text one pass, which sets an empty title. "A\nB\n" gives title A and line
  // B; the last pass starts at the end, finds an empty rest and adds no line. Blank lines in the
  // middle are kept.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first)
      out.title = line;
    else if (end < text.size() || !line.empty())
      out.lines.push_back(line);
    first = false;
    at = end + 1;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pages[page] = std::move(out);
  }
  std::lock_guard<std::mutex> lock(m_observerMutex);
  for (NewsStoreObserver* observer : m_observers) observer->pageArrived(page);
}

std::vector<Headline> NewsStore::headlines(long first, long count) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<Headline> out;
  // Pages without a headline are skipped, so the result can be shorter than count: first 100 and
  // count 10 cover pages 100 to 109.
  for (auto it = m_headlines.lower_bound(first); it != m_headlines.end() && it->first < first + count; ++it)
    out.push_back(it->second);
  return out;
}

std::optional<NewsPage> NewsStore::page(long page) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto found = m_pages.find(page);
  if (found == m_pages.end()) return std::nullopt;
  return found->second;
}

void NewsStore::addObserver(NewsStoreObserver* observer) {
  std::lock_guard<std::mutex> lock(m_observerMutex);
  m_observers.push_back(observer);
}

void NewsStore::removeObserver(NewsStoreObserver* observer) {
  std::lock_guard<std::mutex> lock(m_observerMutex);
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

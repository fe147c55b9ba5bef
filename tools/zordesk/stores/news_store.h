// NewsStore: the headlines and news pages the desktop has received, by page
// number. The market session fills it from the server's replies; headline
// and news page windows read it while painting.
//
// Threads: every operation may be called from any thread (one mutex).
// Observers are told after the lock is released, on the thread that changed
// the store; they must not wait for a window thread (post, never send).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct Headline {
  long page = 0;
  std::string date;  // DD.MM.YYYY
  std::string time;  // HH:MM:SS
  std::string text;  // UTF-8
};

struct NewsPage {
  std::string date, time;
  std::string title;               // UTF-8, the page's first line
  std::vector<std::string> lines;  // UTF-8, the text below the title
};

class NewsStoreObserver {
 public:
  virtual ~NewsStoreObserver() = default;
  virtual void headlinesChanged() = 0;
  virtual void pageArrived(long page) = 0;
};

class NewsStore {
 public:
  // Adds or replaces headlines (by page); tells the observers when anything changed.
  void addHeadlines(const std::vector<Headline>& headlines);
  // Keeps a page's text: code page 850, title line then lines ended by "\r\n" or "\n".
  void addPage(long page, const std::string& date, const std::string& time, const std::string& cp850Text);

  // The headlines of the pages first .. first + count - 1, by page.
  std::vector<Headline> headlines(long first, long count) const;
  std::optional<NewsPage> page(long page) const;

  void addObserver(NewsStoreObserver* observer);
  void removeObserver(NewsStoreObserver* observer);

 private:
  mutable std::mutex m_mutex;
  std::map<long, Headline> m_headlines;
  std::map<long, NewsPage> m_pages;
  std::vector<NewsStoreObserver*> m_observers;
  std::mutex m_observerMutex;
};

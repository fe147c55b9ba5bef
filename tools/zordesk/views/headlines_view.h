// HeadlinesView: a bTable of the headlines of a block of news pages from the
// NewsStore (time, page, headline), newest first. Enter on the keyboard
// cursor row, or a double click on a row, opens that row's page through the
// callback given.
//
// Threads: made, used and destroyed on its window's thread. The store tells
// it of new headlines on the session's thread; it posts the refresh.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "stores/news_store.h"
#include "views/csv_table.h"
#include "zor/zoruil.h"

class HeadlinesView : public NewsStoreObserver {
 public:
  HeadlinesView(unsigned long id, IWindow* parent, NewsStore& news, long firstPage, long pageCount,
                std::function<void(long page)> openPage);
  ~HeadlinesView() override;
  HeadlinesView(const HeadlinesView&) = delete;
  HeadlinesView& operator=(const HeadlinesView&) = delete;

  bTable& table() { return m_table; }
  long firstPage() const { return m_first; }
  // While the server is down the headlines are drawn grey (window thread).
  void setStale(bool stale);
  bool stale() const { return m_stale; }
  long pageCount() const { return m_count; }
  // The headline shown in a row (1-based), from the last refresh.
  Headline headlineAt(long row) const;
  // Every row of the last refresh with the column titles, in the table's
  // order (export).
  TableText shownTable() const;
  // Opens the page of a row, as Enter or a double click does.
  void openRow(long row);

  void headlinesChanged() override;
  void pageArrived(long) override {}

 private:
  class Painter;
  class Input;
  class Refresh;
  void reload();  // window thread

  NewsStore& m_news;
  long m_first, m_count;
  std::function<void(long)> m_openPage;
  std::vector<Headline> m_rows;  // window thread
  bool m_stale = false;
  int m_columnIds[3] = {0, 1, 2};
  bTable m_table;
  std::unique_ptr<Painter> m_painter;
  std::unique_ptr<Input> m_input;
  std::unique_ptr<Refresh> m_refresh;
};

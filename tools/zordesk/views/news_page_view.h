// NewsPageView: a canvas showing one news page from the NewsStore: the title
// in bold, the date and time, then the text lines. Until the page has
// arrived it says so.
//
// Threads: made, used and destroyed on its window's thread; the store tells
// it of arriving pages on the session's thread, and it asks for a repaint
// (refresh, which any thread may call).
#pragma once

#include <memory>

#include "stores/news_store.h"
#include "zor/gui/icanvas.h"

class NewsPageView : public NewsStoreObserver {
 public:
  NewsPageView(unsigned long id, IWindow* parent, NewsStore& news, long page);
  ~NewsPageView() override;
  NewsPageView(const NewsPageView&) = delete;
  NewsPageView& operator=(const NewsPageView&) = delete;

  ICanvas& canvas() { return m_canvas; }
  long page() const { return m_page; }

  void headlinesChanged() override {}
  void pageArrived(long page) override;

 private:
  class Painter;

  NewsStore& m_news;
  long m_page;
  ICanvas m_canvas;
  std::unique_ptr<Painter> m_painter;
};

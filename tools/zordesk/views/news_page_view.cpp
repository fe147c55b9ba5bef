// NewsPageView: painting the page.
#include "views/news_page_view.h"

#include "zor/gui/igraphiccontext.h"
#include "zor/gui/ihandlers.h"

// Paints one news page and repaints it when the store reports its arrival. Each paint asks the
// store for the page again, so pageArrived() only has to request a refresh and hands over no data.
class NewsPageView::Painter : public IPaintHandler {
 public:
  explicit Painter(NewsPageView& view) : m_view(view) {}

 protected:
  bool paintWindow(IPaintEvent& event) override {
    IGraphicContext& gc = event.graphicContext();
    ISize size = gc.size();
    gc.setFillColor(IColor::white).fillRectangle(IRectangle(IPoint(), size));
    gc.setPenColor(IColor::black);
    std::optional<NewsPage> page = m_view.m_news.page(m_view.m_page);
    const long margin = 8;
    long line = gc.font().maxCharHeight() + 4;
    long y = size.height() - margin - line;
    auto draw = [&](const std::string& text) {
      // y falls from the top towards 0: at height 300 with a 20-pixel line, texts start at 272,
      // then 252. Once y is under the margin, the remaining lines are left out.
      if (y < margin) return;
      gc.drawString(text.c_str(), IPoint(margin, y + gc.font().maxDescender()));
      y -= line;
    };
    if (!page) {
      draw("Seite " + std::to_string(m_view.m_page) + " wird geladen ...");
      return true;
    }
    IFont bold(gc.font());
    bold.setBold(true);
    IFont plain(gc.font());
    gc.setFont(bold);
    draw(page->title);
    gc.setFont(plain);
    draw("Seite " + std::to_string(m_view.m_page) + ", " + page->date + " " + page->time);
    y -= line / 2;
    for (const std::string& text : page->lines) draw(text);
    return true;
  }

 private:
  NewsPageView& m_view;
};

NewsPageView::NewsPageView(unsigned long id, IWindow* parent, NewsStore& news, long page)
    : m_news(news), m_page(page), m_canvas(id, parent, parent), m_painter(std::make_unique<Painter>(*this)) {
  m_painter->handleEventsFor(&m_canvas);
  // Registered last, since a page may arrive on the session's thread at once and needs the canvas
  // ready.
  m_news.addObserver(this);
}

NewsPageView::~NewsPageView() { m_news.removeObserver(this); }

void NewsPageView::pageArrived(long page) {
  if (page == m_page) m_canvas.refresh();
}

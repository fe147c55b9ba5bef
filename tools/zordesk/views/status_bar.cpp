// StatusBar: painting the links' texts, the ticker and the posted repaints.
#include "views/status_bar.h"

#include "views/desk_events.h"
#include "zor/gui/igraphiccontext.h"
#include "zor/gui/ihandlers.h"

namespace {
// Draws the notice and the links' texts, and keeps them current from several threads. The ticker
// thread and the link listeners never touch the drawing: they post statusRepaintEvent, which
// Repaint turns into a refresh on the window's thread, and Painter then reads the texts anew. The
// mutex guards only the stop flag, so the notice and the list of links belong to the window's
// thread.
constexpr auto tickInterval = std::chrono::milliseconds(500);
}  // namespace

class StatusBar::Painter : public IPaintHandler {
 public:
  explicit Painter(StatusBar& bar) : m_bar(bar) {}

 protected:
  bool paintWindow(IPaintEvent& event) override {
    IGraphicContext& gc = event.graphicContext();
    const ISize size = gc.size();
    gc.setFillColor(IColor::paleGray).fillRectangle(IRectangle(IPoint(), size));
    gc.setPenColor(IColor::darkGray)
        .drawLine(IPoint(0, size.height() - 1), IPoint(size.width(), size.height() - 1));
    long x = 6;
    // The origin is at the bottom, so the descender is added to lift the baseline. With a height
    // of 20, characters 14 high and a descender of 3, y is 3 + 3 = 6.
    const long y = (size.height() - gc.font().maxCharHeight()) / 2 + gc.font().maxDescender();
    if (!m_bar.m_notice.empty()) {
      gc.setPenColor(IColor::darkBlue).drawString(m_bar.m_notice.c_str(), IPoint(x, y));
      x += gc.font().textWidth(m_bar.m_notice.c_str()) + 24;
    }
    for (LinkState* link : m_bar.m_links) {
      const std::string text = link->text();
      gc.setPenColor(link->snapshot().down() ? IColor::darkRed : IColor::black);
      gc.drawString(text.c_str(), IPoint(x, y));
      x += gc.font().textWidth(text.c_str()) + 24;
    }
    return true;
  }

 private:
  StatusBar& m_bar;
};

class StatusBar::Repaint : public IHandler {
 public:
  explicit Repaint(ICanvas& canvas) : m_canvas(canvas) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    // Other events are left to the remaining handlers.
    if (event.eventId() != statusRepaintEvent) return false;
    m_canvas.refresh();
    return true;
  }

 private:
  ICanvas& m_canvas;
};

class StatusBar::Clicks : public IMouseHandler {
 public:
  explicit Clicks(StatusBar& bar) : m_bar(bar) {}

 protected:
  bool mouseClicked(IMouseClickEvent& event) override {
    if (event.mouseButton() != IMouseClickEvent::button1 || event.mouseAction() != IMouseClickEvent::click)
      return false;
    // The click counts as handled even when no action is set.
    if (m_bar.m_onClick) m_bar.m_onClick();
    return true;
  }

 private:
  StatusBar& m_bar;
};

StatusBar::StatusBar(unsigned long id, IWindow* parent)
    : m_canvas(id, parent, parent),
      m_painter(std::make_unique<Painter>(*this)),
      m_repaint(std::make_unique<Repaint>(m_canvas)),
      m_clicks(std::make_unique<Clicks>(*this)) {
  m_painter->handleEventsFor(&m_canvas);
  m_repaint->handleEventsFor(&m_canvas);
  m_clicks->handleEventsFor(&m_canvas);
  m_ticker = std::thread([this] {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The wait returns false on a timeout, which posts a repaint, and true once stopping is set,
    // which ends the loop. Early wake-ups just go on waiting.
    while (!m_wake.wait_for(lock, tickInterval, [this] { return m_stopping; }))
      m_canvas.postEvent(statusRepaintEvent);
  });
}

StatusBar::~StatusBar() {
  // Listeners go first, because the links outlive the bar and would post to a destroyed canvas.
  // Token i belongs to link i, so both vectors must grow together.
  for (std::size_t i = 0; i < m_links.size(); ++i) m_links[i]->removeListener(m_listenerTokens[i]);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set under the mutex, so the ticker cannot miss the wake-up between its check and its sleep.
    m_stopping = true;
  }
  m_wake.notify_all();
  // The ticker uses the canvas and the mutex, so it must have ended before the members are
  // destroyed.
  m_ticker.join();
}

void StatusBar::addLink(LinkState& link) {
  m_links.push_back(&link);
  // The listener runs on whichever thread changed the link, hence a post and no direct refresh.
  m_listenerTokens.push_back(link.addListener([this](LinkPhase) { m_canvas.postEvent(statusRepaintEvent); }));
  m_canvas.refresh();
}

void StatusBar::setNotice(const std::string& notice) {
  m_notice = notice;
  m_canvas.refresh();
}

std::string StatusBar::text() const {
  std::string text = m_notice;
  // The separator is added only after some text, so without a notice two links give "A | B".
  for (const LinkState* link : m_links) text += (text.empty() ? "" : " | ") + link->text();
  return text;
}

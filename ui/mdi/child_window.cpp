// IMDIChildWindow: a document window on the client canvas of an MDI frame;
// pulling a new window into view, showing it (which ends another window's
// maximised state) and leaving the viewport when it is destroyed.
#include <malloc.h>

#include <algorithm>
#include <cstdio>

#include "zor/iexception.h"
#include "zor/ui/imdichildwindow.h"
#include "zor/ui/imdiframewindow.h"

namespace zor {

IMDIChildWindow::IMDIChildWindow(const IResourceId& id, IMDIFrameWindow* frame)
    : IFrameWindow(id, frame->clientCanvas(), frame->clientCanvas()),
      m_frame(frame),
      m_viewportAlive(frame->viewPort()->usableToken()),
      m_title(this) {
  attach();
}

IMDIChildWindow::IMDIChildWindow(const IResourceId& id, IMDIFrameWindow* frame, const IRectangle& rect,
                                 int keepAsIs, const IFrameWindow::Style& style, const char* title)
    : IFrameWindow(
          id, frame->clientCanvas(), frame->clientCanvas(),
          keepAsIs ? rect : pulledIntoView(rect, IRectangle(IPoint(), frame->clientCanvas()->size())), style,
          title),
      m_frame(frame),
      m_viewportAlive(frame->viewPort()->usableToken()),
      m_title(this) {
  if (title) m_title.setObjectText(title);
  attach();
}

void IMDIChildWindow::attach() { m_frame->viewPort()->attachToDocumentWindow(this); }

IMDIChildWindow::~IMDIChildWindow() {
  try {
    leaveViewport();
    malloc_trim(0);
  } catch (const IException& exception) {
    std::fprintf(stderr, "~IMDIChildWindow: Exception: %s\n", exception.text());
  } catch (...) {
    std::fprintf(stderr, "~IMDIChildWindow: Exception\n");
  }
}

// A rectangle under 8 pixels wide or high is first widened (heightened) to
// 8, so that the steps of an eighth move it and a quarter of it ends inside.
IRectangle IMDIChildWindow::pulledIntoView(const IRectangle& rect, const IRectangle& canvas) {
  constexpr long kSmallest = 8;
  IRectangle area(canvas.left() + 1, canvas.bottom() + 2, canvas.right() - 1, canvas.top() - 2);
  IRectangle r = rect;
  r.sizeTo(ISize(std::max(kSmallest, r.width()), std::max(kSmallest, r.height())));
  long w = r.width(), h = r.height();
  long dx = w / 8, dy = h / 8;
  while (r.right() - area.left() < w / 4) r.moveBy(IPoint(dx, 0));
  while (area.right() - r.left() < w / 4) r.moveBy(IPoint(-dx, 0));
  while (r.top() - area.bottom() < h / 4) r.moveBy(IPoint(0, dy));
  while (area.top() - r.bottom() < h / 4) r.moveBy(IPoint(0, -dy));
  IRectangle cut = r & area;
  return cut.isEmpty() ? r : cut;  // a canvas not laid out yet cuts nothing
}

bool IMDIChildWindow::isActive() const {
  if (parent() == nullptr) return false;
  std::vector<IWindow*> siblings = parent()->children();
  return !siblings.empty() && siblings.front() == this;
}

IWindow& IMDIChildWindow::show(bool showIt) {
  IFrameWindow::show(showIt);
  if (!showIt || !*m_viewportAlive) return *this;
  IMDIViewPort* viewport = m_frame->viewPort();
  IWindow* cell = viewport->windowAt(1, 1);
  if (cell != this && cell != viewport->clientCanvas() && cell && cell->isFrameWindow()) {
    viewport->releaseMaximizedWindow();
    auto* previous = static_cast<IFrameWindow*>(cell);
    previous->restore();
    previous->moveTo(position());
  }
  viewport->layout();
  return *this;
}

bool IMDIChildWindow::defaultProcedure(IEvent& event) {
  if (event.eventId() == wmDestroy) leaveViewport();
  return IFrameWindow::defaultProcedure(event);
}

void IMDIChildWindow::leaveViewport() {
  if (m_leftViewport || !*m_viewportAlive) return;
  m_leftViewport = true;
  IMDIViewPort* viewport = m_frame->viewPort();
  if (!viewport->isValid()) return;
  if (viewport->windowAt(1, 1) == this) {
    viewport->removeFromCell(this);
    viewport->addToCell(viewport->clientCanvas(), 1, 1, 1, 1);
    viewport->clientCanvas()->show();
    m_frame->titleShown();
  }
  // Laid out once this window has left the client canvas.
  viewport->postEvent(wmMove);
}

}  // namespace zor

// IWindow: the window tree, geometry, visibility, focus and event dispatch.
#include <algorithm>
#include <atomic>

#include "backend.h"
#include "thread_loop.h"
#include "top_level.h"
#include "zor/gui/iframewindow.h"
#include "zor/gui/ihandler.h"
#include "zor/gui/iwindow.h"
#include "zor/iexception.h"

namespace zor {

using zor::gui::detail::ThreadLoop;
using zor::gui::detail::TopLevel;

namespace {
// Keeps the window tree with its geometry, visibility and stacking order, and delivers events to
// windows. A new window registers with its thread's loop, then attaches under a parent or, without
// one, to the desktop with a TopLevel of its own, through which the backend learns of changes.
// Events sent on the owner thread go straight to dispatch; those from other threads pass through
// the loop by handle. dispatch tries the handlers, then defaultProcedure. Since a handler may
// destroy the window, m_valid marks one that is torn down, and the shared m_alive flag outlives
// the object to mark one that is deleted.
std::atomic<std::uint64_t> g_nextHandle{1};

// Index 0 is the front of the stacking order: adding c to [a, b] gives [a, b, c], and the rotation
// turns that into [c, a, b].
void putInFront(std::vector<IWindow*>& windows, IWindow* window) {
  windows.push_back(window);
  std::rotate(windows.begin(), windows.end() - 1, windows.end());
}
}  // namespace

// The desktop has no loop, so isOwnerThread is false for it; this is why the thread checks on a
// parent leave it out. Its handle 0 is not given to other windows, as g_nextHandle starts at 1.
IWindow::IWindow(DesktopTag)
    : m_id(0),
      m_owner(nullptr),
      m_rect(IPoint(), zor::gui::detail::screenSize()),
      m_visible(true),
      m_isDesktop(true),
      m_handle(0),
      m_alive(std::make_shared<bool>(true)) {}

IWindow* IWindow::desktopWindow() {
  static IWindow* desktop = new IWindow(DesktopTag{});  // lives as long as the process
  return desktop;
}

IWindow::IWindow(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect, bool visible)
    : m_id(id),
      m_owner(owner),
      m_rect(rect),
      m_visible(visible),
      m_handle(g_nextHandle.fetch_add(1)),
      m_loop(ThreadLoop::currentShared()),
      m_alive(std::make_shared<bool>(true)) {
  zor::gui::detail::backendKind();
  // Tested before registerWindow, because a constructor that throws runs no destructor and the
  // loop would keep a dangling pointer.
  if (parent != nullptr && !parent->m_isDesktop && !parent->isOwnerThread())
    throw IException("IWindow: the parent window belongs to another thread");
  m_loop->registerWindow(this);
  attachToParent(parent);
}

IWindow::~IWindow() {
  if (m_isDesktop) return;
  // Passes false: the derived part is already gone, so no wmDestroy is dispatched to this window,
  // and deleteLater must not queue an object being deleted.
  if (m_valid) destroyPlatformWindow(false);
  *m_alive = false;
}

bool IWindow::isOwnerThread() const { return m_loop && m_loop->isOwnerThread(); }

bool IWindow::isTopLevel() const { return m_topLevel != nullptr; }

IWindow* IWindow::topLevelWindow() const {
  // A top-level window finds itself; the desktop, or a window detached from the tree, gives null.
  const IWindow* w = this;
  while (w && !w->m_isDesktop && !w->m_topLevel) w = w->m_parent;
  return (w && w->m_topLevel) ? const_cast<IWindow*>(w) : nullptr;
}

IRectangle IWindow::rectInTopLevel() const {
  // A top-level window's position counts on the desktop, not in its own image, so the sum starts
  // at (0, 0). A child at (10, 20) inside a child at (5, 5) ends up at (15, 25).
  if (m_topLevel || m_parent == nullptr || m_parent->m_isDesktop) return IRectangle(IPoint(), m_rect.size());
  return m_rect.movedBy(m_parent->rectInTopLevel().bottomLeft());
}

void IWindow::attachToParent(IWindow* parent) {
  if (parent == nullptr || parent->m_isDesktop) {
    m_parent = desktopWindow();
    m_topLevel = std::make_unique<TopLevel>(this);
    // The image exists before the backend is given the TopLevel, and visibility is reported only
    // after attach.
    m_topLevel->resize(m_rect.width(), m_rect.height());
    m_loop->addTopLevel(this);
    m_loop->backend().attach(*m_topLevel);
    if (m_visible) m_loop->backend().visibilityChanged(*m_topLevel, true);
    return;
  }
  m_parent = parent;
  putInFront(parent->m_children, this);
  if (m_visible) invalidateInParent();
}

void IWindow::detachFromParent() {
  if (m_topLevel) {
    // The backend and the loop let go of the window before the TopLevel they refer to is freed.
    m_loop->backend().detach(*m_topLevel);
    m_loop->removeTopLevel(this);
    m_topLevel.reset();
  } else if (m_parent) {
    // Needs m_parent and the present place in the tree, so it comes before the removal;
    // childRemoved comes after it and finds the list already without this window.
    if (m_visible) invalidateInParent();
    std::erase(m_parent->m_children, this);
    m_parent->childRemoved(*this);
  }
  m_parent = nullptr;
}

IWindow& IWindow::setParent(IWindow* parent) {
  if (!m_valid) return *this;
  IWindow* target = parent ? parent : desktopWindow();
  if (target == m_parent) return *this;
  if (!target->m_isDesktop && !target->isOwnerThread())
    throw IException("IWindow: the parent window belongs to another thread");
  // A cycle would keep every walk up the parents from ending. All checks come before the detach,
  // so an exception leaves the tree as it was.
  for (IWindow* w = target; w && !w->m_isDesktop; w = w->m_parent)
    if (w == this) throw IException("IWindow: a window cannot become its own descendant");
  // m_rect is kept, so the same position now counts from the new parent.
  detachFromParent();
  attachToParent(target);
  return *this;
}

IWindow* IWindow::childWithId(unsigned long id) const {
  for (IWindow* child : m_children)
    if (child->m_id == id) return child;
  return nullptr;
}

void IWindow::destroy() {
  if (m_isDesktop) return;
  destroyPlatformWindow(true);
}

void IWindow::destroyPlatformWindow(bool notifySelf) {
  if (!m_valid) return;
  if (notifySelf) {
    IEvent event(this, wmDestroy);
    m_loop->dispatchSafely(this, event);
    // Handling wmDestroy may already have torn the window down, and then nothing is left to do.
    if (!m_valid) return;
  }
  // A copy, because each child erases itself from m_children while it is destroyed.
  std::vector<IWindow*> children = m_children;
  for (IWindow* child : children) child->destroyPlatformWindow(true);
  // Handlers keep a list of their windows, which must not go on pointing here.
  for (IHandler* handler : m_handlers) std::erase(handler->m_windows, this);
  m_handlers.clear();
  detachFromParent();
  m_valid = false;
  m_loop->unregisterWindow(this);
  // Deletion waits for the loop, since callers further up the stack may still be using this
  // object.
  if (notifySelf && m_autoDelete) m_loop->deleteLater(this);
}

void IWindow::attachHandler(IHandler* handler) { m_handlers.push_back(handler); }

void IWindow::detachHandler(IHandler* handler) {
  // Searches from the back, so of several attachments of one handler the latest goes: removing a
  // from [a, b, a] leaves [a, b]. next(it).base() is the forward iterator to the element found.
  auto it = std::find(m_handlers.rbegin(), m_handlers.rend(), handler);
  if (it != m_handlers.rend()) m_handlers.erase(std::next(it).base());
}

IWindow& IWindow::moveTo(const IPoint& position) { return moveSizeTo(IRectangle(position, m_rect.size())); }

IWindow& IWindow::sizeTo(const ISize& size) { return moveSizeTo(IRectangle(m_rect.bottomLeft(), size)); }

IWindow& IWindow::moveSizeTo(const IRectangle& rect) {
  if (m_isDesktop || rect == m_rect) return *this;
  IRectangle old = m_rect;
  // Marks the old place while m_rect still holds it; the second call below marks the new one.
  if (m_visible && !m_topLevel) invalidateInParent();
  m_rect = rect;
  if (m_topLevel) {
    m_loop->backend().geometryChanged(*m_topLevel, m_rect);
    if (old.size() != m_rect.size()) m_topLevel->resize(m_rect.width(), m_rect.height());
  } else if (m_visible) {
    invalidateInParent();
  }
  if (old.size() != m_rect.size()) {
    // The class's own hook runs before the handlers see wmSize, so they find its work done.
    sizeChanged(old.size());
    IEvent event(this, wmSize, zor::gui::packSize(old.size()), zor::gui::packSize(m_rect.size()));
    dispatch(event);
  }
  // Handling wmSize may have destroyed the window, so m_valid is tested again before wmMove.
  if (m_valid && old.bottomLeft() != m_rect.bottomLeft()) {
    IEvent event(this, wmMove);
    dispatch(event);
  }
  return *this;
}

IWindow& IWindow::setMinimumSize(const ISize& size) {
  m_minimumSize = size;
  // The parent hears of a new minimum through the same hook as of a shown or hidden child.
  if (m_parent) m_parent->childVisibilityChanged(*this);
  return *this;
}

IPoint IWindow::mapPoint(const IPoint& point, const IWindow* from, const IWindow* to) {
  // Null and the desktop both give (0, 0), so either stands for desktop coordinates. For a child
  // at (10, 20) in a top-level window at (100, 50), the point (1, 2) maps to (111, 72).
  auto desktopOrigin = [](const IWindow* w) {
    IPoint origin;
    for (; w && !w->m_isDesktop; w = w->m_parent) origin += w->m_rect.bottomLeft();
    return origin;
  };
  return point + desktopOrigin(from) - desktopOrigin(to);
}

IWindow& IWindow::show(bool visible) {
  if (m_isDesktop || m_visible == visible) return *this;
  m_visible = visible;
  if (m_topLevel) {
    m_loop->backend().visibilityChanged(*m_topLevel, visible);
    if (visible) m_topLevel->invalidate(IRectangle(0, 0, m_rect.width(), m_rect.height()));
  } else {
    // Needed for hiding too, as what lay behind the child must be painted again.
    invalidateInParent();
    if (m_parent) m_parent->childVisibilityChanged(*this);
  }
  return *this;
}

bool IWindow::isVisible() const {
  if (!m_valid) return false;
  // A window's own flag is not enough: one hidden ancestor hides it as well.
  for (const IWindow* w = this; w && !w->m_isDesktop; w = w->m_parent)
    if (!w->m_visible) return false;
  return true;
}

IWindow& IWindow::enable(bool on) {
  m_enabled = on;
  return *this;
}

IWindow& IWindow::positionOnSiblings() {
  if (m_topLevel) {
    m_loop->removeTopLevel(this);
    m_loop->addTopLevel(this);
    m_loop->backend().raise(*m_topLevel);
    return *this;
  }
  // Already in front, so the list stays as it is and no repaint is caused.
  if (!m_parent || m_parent->m_isDesktop || m_parent->m_children.front() == this) return *this;
  std::erase(m_parent->m_children, this);
  putInFront(m_parent->m_children, this);
  if (m_visible) invalidateInParent();
  return *this;
}

IWindow& IWindow::positionBehindSiblings() {
  // The last entry is the rearmost. Top-level windows are left where they are.
  if (!m_parent || m_parent->m_isDesktop || m_topLevel || m_parent->m_children.back() == this) return *this;
  std::erase(m_parent->m_children, this);
  m_parent->m_children.push_back(this);
  if (m_visible) invalidateInParent();
  return *this;
}

IWindow& IWindow::setFocus() {
  if (!m_valid || m_isDesktop) return *this;
  m_loop->focus = this;
  // Collected from the inside out and activated in reverse: for a window in frame B within frame
  // A, A is activated first and B last.
  std::vector<IFrameWindow*> frames;
  for (IWindow* w = this; w && !w->m_isDesktop; w = w->m_parent)
    if (auto* frame = dynamic_cast<IFrameWindow*>(w)) frames.push_back(frame);
  // Activating a frame may delete this window; the copied flag can still be read then and ends the
  // loop.
  std::shared_ptr<bool> alive = m_alive;
  for (auto it = frames.rbegin(); it != frames.rend() && *alive; ++it) (*it)->activateFrame();
  return *this;
}

bool IWindow::hasFocus() const { return m_loop && m_loop->focus == this; }

IWindow& IWindow::capturePointer(bool capture) {
  // Releasing counts only for the window that holds the pointer, so it cannot end another window's
  // capture.
  if (capture)
    m_loop->capture = this;
  else if (m_loop->capture == this)
    m_loop->capture = nullptr;
  return *this;
}

bool IWindow::hasPointerCaptured() const { return m_loop && m_loop->capture == this; }

IWindow& IWindow::setText(const char* text) {
  m_text = IString(text);
  if (m_topLevel) m_loop->backend().titleChanged(*m_topLevel, m_text.c_str());
  refresh();
  return *this;
}

IWindow& IWindow::setBackgroundColor(const IColor& color) {
  m_background = color;
  refresh();
  return *this;
}

IWindow& IWindow::setFont(const IFont& font) {
  m_font = font;
  refresh();
  return *this;
}

IWindow& IWindow::setStyle(unsigned long style) {
  m_style = style;
  refresh();
  return *this;
}

IEventResult IWindow::sendEvent(unsigned long eventId, const IEventParameter1& parameter1,
                                const IEventParameter2& parameter2) const {
  IEvent event(const_cast<IWindow*>(this), eventId, parameter1, parameter2);
  return sendEvent(event);
}

IEventResult IWindow::sendEvent(IEvent& event) const {
  if (m_isDesktop || !m_loop) return IEventResult();
  if (isOwnerThread()) {
    // m_valid is read on the owner thread only; from other threads the handle is passed on
    // instead.
    if (!m_valid) return IEventResult();
    const_cast<IWindow*>(this)->dispatch(event);
    return event.result();
  }
  // The event was dropped, so the caller gets an empty result.
  if (!m_loop->send(m_handle, event)) return IEventResult();
  return event.result();
}

void IWindow::postEvent(unsigned long eventId, const IEventParameter1& parameter1,
                        const IEventParameter2& parameter2) const {
  if (m_isDesktop || !m_loop) return;
  // Only the handle and values are queued, and a dropped post is not reported.
  m_loop->post(m_handle, eventId, parameter1, parameter2);
}

bool IWindow::dispatch(IEvent& event) {
  if (!m_valid) return false;
  std::shared_ptr<bool> alive = m_alive;
  // The handler attached last comes first. The copy lets handlers attach and detach others during
  // the loop; one attached now does not see this event.
  std::vector<IHandler*> handlers(m_handlers.rbegin(), m_handlers.rend());
  for (IHandler* handler : handlers) {
    // The flag is tested first, because m_valid is itself gone once the object is deleted. A
    // window that is gone counts as having handled the event.
    if (!*alive || !m_valid) return true;
    // Detached by an earlier handler during this event, and possibly deleted since, so it must not
    // be called.
    if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end()) continue;
    if (handler->isEnabled() && handler->dispatchHandlerEvent(event)) return true;
  }
  if (!*alive || !m_valid) return true;
  return defaultProcedure(event);
}

bool IWindow::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case wmPaint: {
      IPaintEvent paint(event);
      paint.clearBackground(m_background);
      return true;
    }
    case wmChar:
    case wmContextMenu:
      // Keys nobody took go on to the owner.
      if (m_owner && m_owner != this && m_owner->isValid() && m_owner->isOwnerThread()) {
        // A new event addressed to the owner passes through the owner's handlers and, if they
        // leave it, on to the owner's own owner. The result is copied back for whoever sent the
        // original.
        IEvent forwarded(m_owner, event.eventId(), event.parameter1(), event.parameter2());
        bool handled = m_owner->dispatch(forwarded);
        event.setResult(forwarded.result());
        return handled;
      }
      return false;
    default:
      return false;
  }
}

// These three hooks do nothing at this level; moveSizeTo, show, setMinimumSize and
// detachFromParent call them.
void IWindow::sizeChanged(const ISize&) {}
void IWindow::childVisibilityChanged(IWindow&) {}
void IWindow::childRemoved(IWindow&) {}

// Uses the calling thread's loop, which is created here if that thread has none yet.
IPoint IWindow::pointerPosition() { return ThreadLoop::current().backend().pointerPosition(); }

void IWindow::movePointerTo(const IPoint& desktopPoint) {
  ThreadLoop::current().backend().movePointer(desktopPoint);
}

ISystemPointerHandle::Identifier IWindow::pointerShape() { return zor::gui::detail::recordedPointerShape(); }

}  // namespace zor

// IFrameWindow: border, title bar, menu bar and client; system commands,
// activation and resizing by the border. ITitle.
#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "backend.h"
#include "thread_loop.h"
#include "title_bar.h"
#include "top_level.h"
#include "zor/gui/iframewindow.h"
#include "zor/gui/igraphiccontext.h"

namespace zor {

namespace {
// Builds a frame from a border, a title bar, a menu bar below it and a client in the remaining
// room. Changes of size, style or visible bars end in formatFrame, which places these parts.
// Minimizing, maximizing and restoring arrive as system commands: for a top-level frame
// askWindowManager is tried first, otherwise the frame moves itself. followWindowManager takes
// over state changes that the window manager reports. ITitle composes a title and passes it to its
// frame.
constexpr long kSizingBorder = 4;
constexpr long kThinBorder = 1;
constexpr long kCornerReach = 12;
constexpr long kMinimizedWidth = 160;
constexpr long kMinimumSide = 40;
// Single bits, so that a corner is the sum of two edges: left and top give 9. beginWindowDrag
// receives the same bits.
enum Edge { edgeLeft = 1, edgeRight = 2, edgeBottom = 4, edgeTop = 8 };
std::atomic<unsigned> g_shellCount{0};
}  // namespace

IFrameWindow::IFrameWindow(const IResourceId& id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                           const Style& style, const char* title)
    : IWindow(id, parent, owner, rect, style.contains(visible)) {
  // Calls the base version on purpose: the override would also format the frame, which init does
  // once the title bar exists.
  IWindow::setStyle(style.asUnsignedLong());
  init(title);
}

IFrameWindow::IFrameWindow(const char* title, const IResourceId& id, const Style& style)
    : IFrameWindow(id, nullptr, nullptr, nextShellRect(), style, title) {}

IFrameWindow::IFrameWindow(const Style& style, const IResourceId& id)
    : IFrameWindow(id, nullptr, nullptr, nextShellRect(), style, nullptr) {}

// childRemoved may have cleared m_titleBar, so the separate owning pointer is the one deleted.
IFrameWindow::~IFrameWindow() { delete m_ownedTitleBar; }

// The title bar is created even when the style has none, because it stores the title text. It is
// hidden before formatFrame runs, so it takes no room then.
void IFrameWindow::init(const char* title) {
  m_titleBar = m_ownedTitleBar = new zor::gui::detail::TitleBar(this);
  if (!(style() & titleBar.asUnsignedLong())) m_titleBar->hide();
  m_restoreRect = rect();
  setTitleText(title ? title : "");
  formatFrame();
}

// New frames are staggered by 24 and start over after eight. On a screen of 1280 by 1024 the
// second one gets left 40 and top 984, with a size of 640 by 512. The counter is atomic since
// frames of several threads share it.
IRectangle IFrameWindow::nextShellRect() {
  ISize screen = zor::gui::detail::screenSize();
  long step = 24L * static_cast<long>(g_shellCount.fetch_add(1) % 8);
  long width = screen.width() / 2;
  long height = screen.height() / 2;
  long left = 16 + step;
  long top = screen.height() - 16 - step;
  return IRectangle(left, top - height, left + width, top);
}

long IFrameWindow::borderWidth() const {
  return (style() & sizingBorder.asUnsignedLong()) ? kSizingBorder : kThinBorder;
}

// Hidden bars take no room. In a frame too small for its parts the area shrinks to nothing at (b,
// b) and never turns inside out.
IRectangle IFrameWindow::clientArea() const {
  long b = borderWidth();
  long top = size().height() - b;
  if (m_titleBar && m_titleBar->isShown()) top -= titleBarHeight;
  if (m_menuWindow && m_menuWindow->isShown()) top -= menuBarHeight;
  return IRectangle(b, b, std::max(b, size().width() - b), std::max(b, top));
}

// The reverse of clientArea: it adds the border and the bars now shown, so the result is valid
// only until a bar is shown or hidden.
IRectangle IFrameWindow::frameRectFor(const IRectangle& clientRect) const {
  long b = borderWidth();
  long top = b;
  if (m_titleBar && m_titleBar->isShown()) top += titleBarHeight;
  if (m_menuWindow && m_menuWindow->isShown()) top += menuBarHeight;
  return IRectangle(clientRect.left() - b, clientRect.bottom() - b, clientRect.right() + b,
                    clientRect.top() + top);
}

IRectangle IFrameWindow::clientRectFor(const IRectangle& frameRect) const {
  IRectangle area = clientArea();
  // The strip above the client is taken from clientArea, so the bars are counted in one place.
  // With a border of 1 and no bars, the frame (10, 10, 210, 110) gives the client (11, 11, 209,
  // 109).
  long topCut = size().height() - area.top();
  long b = borderWidth();
  return IRectangle(frameRect.left() + b, frameRect.bottom() + b,
                    std::max(frameRect.left() + b, frameRect.right() - b),
                    std::max(frameRect.bottom() + b, frameRect.top() - topCut));
}

// Works from the top down: title bar, menu bar, then the client. The tests for shown bars must
// match those in clientArea, or the client would overlap a bar or leave a gap.
void IFrameWindow::formatFrame() {
  long b = borderWidth();
  long top = size().height() - b;
  long width = std::max(0L, size().width() - 2 * b);
  if (m_titleBar && m_titleBar->isShown()) {
    // In a very low frame the bars are pressed against 0 and do not get negative coordinates.
    m_titleBar->moveSizeTo(IRectangle(b, std::max(0L, top - titleBarHeight), b + width, std::max(0L, top)));
    top -= titleBarHeight;
  }
  if (m_menuWindow && m_menuWindow->isShown()) {
    m_menuWindow->moveSizeTo(IRectangle(b, std::max(0L, top - menuBarHeight), b + width, std::max(0L, top)));
    top -= menuBarHeight;
  }
  if (m_client) m_client->moveSizeTo(clientArea());
}

IFrameWindow& IFrameWindow::setClient(IWindow* client) {
  // The client must be a child before formatFrame, whose rectangles are in this frame's
  // coordinates. A former client stays a child but is no longer laid out; null leaves the frame
  // without a client.
  if (client && client->parent() != this) client->setParent(this);
  m_client = client;
  formatFrame();
  return *this;
}

void IFrameWindow::setMenuBar(IMenuBar* menuBar, IWindow* menuWindow) {
  m_menuBar = menuBar;
  m_menuWindow = menuWindow;
  formatFrame();
  refresh();
}

IFrameWindow& IFrameWindow::setTitleText(const char* text) {
  // The text of the title bar window is the only store of the title; titleText reads it back from
  // there.
  if (m_titleBar) m_titleBar->IWindow::setText(text);
  titleShown();
  // A frame inside another may be part of the top-level frame's title.
  if (!isTopLevel())
    if (auto* top = dynamic_cast<IFrameWindow*>(topLevelWindow()); top && top != this) top->titleShown();
  return *this;
}

void IFrameWindow::titleShown() {
  if (m_titleBar) m_titleBar->refresh();
  // Only a frame with top-level data has a title to report to the backend, and it is displayTitle,
  // not the plain titleText, that is passed.
  if (auto* data = topLevelData()) loop().backend().titleChanged(*data, displayTitle().c_str());
}

IString IFrameWindow::titleText() const { return m_titleBar ? m_titleBar->IWindow::text() : IString(); }

IFrameWindow& IFrameWindow::minimize() {
  // Sent as an event, so it reaches systemCommandDefault by way of defaultProcedure, as do the
  // three commands below.
  sendEvent(wmSystemCommand, static_cast<unsigned long>(scMinimize));
  return *this;
}
IFrameWindow& IFrameWindow::maximize() {
  sendEvent(wmSystemCommand, static_cast<unsigned long>(scMaximize));
  return *this;
}
IFrameWindow& IFrameWindow::restore() {
  sendEvent(wmSystemCommand, static_cast<unsigned long>(scRestore));
  return *this;
}
// Closing takes two steps: scClose makes systemCommandDefault send wmClose, and the default answer
// to that is destroy. A derived frame can answer wmClose in its own way, as IFontDialog does.
IFrameWindow& IFrameWindow::close() {
  sendEvent(wmSystemCommand, static_cast<unsigned long>(scClose));
  return *this;
}

IWindow& IFrameWindow::setStyle(unsigned long bits) {
  IWindow::setStyle(bits);
  // The style decides the border width, so the parts have to be placed anew.
  formatFrame();
  if (m_titleBar) m_titleBar->refresh();
  return *this;
}

// True means the command is settled, also when the frame already has that state; false tells
// systemCommandDefault to do the work, as for scClose. m_state is set before each request, so a
// later report of the same state changes nothing in followWindowManager.
bool IFrameWindow::askWindowManager(unsigned long command) {
  using Request = zor::gui::detail::Backend::FrameRequest;
  zor::gui::detail::TopLevel* data = topLevelData();
  if (data == nullptr || !loop().backend().windowManagerKeepsFrameState()) return false;
  zor::gui::detail::Backend& backend = loop().backend();
  switch (command) {
    case scMinimize:
      if (m_state == minimized) return true;
      // Lets a restore go back one step: a maximized frame that was minimized becomes maximized
      // again, not normal.
      m_stateBeforeMinimize = m_state;
      m_state = minimized;
      backend.requestFrameState(*data, Request::iconify);
      break;
    case scMaximize:
      if (m_state == maximized) return true;
      // Taken only from the normal state; in the maximized state rect() would replace the place to
      // return to.
      if (m_state == normal) m_restoreRect = rect();
      if (m_state == minimized) backend.requestFrameState(*data, Request::deiconify);
      m_state = maximized;
      backend.requestFrameState(*data, Request::maximize);
      break;
    case scRestore:
      if (m_state == normal) return true;
      if (m_state == minimized) {
        m_state = m_stateBeforeMinimize;
        backend.requestFrameState(*data, Request::deiconify);
      } else {
        m_state = normal;
        backend.requestFrameState(*data, Request::unmaximize);
        moveSizeTo(m_restoreRect);  // also where a maximised start came back to
      }
      break;
    default:
      return false;
  }
  formatFrame();
  if (m_titleBar) m_titleBar->refresh();
  return true;
}

void IFrameWindow::followWindowManager(bool isMinimized, bool isMaximized) {
  // Minimized outranks maximized when both are reported; the state underneath is kept in
  // m_stateBeforeMinimize.
  State reported = isMinimized ? minimized : isMaximized ? maximized : normal;
  if (reported == m_state) return;
  // A frame the manager maximised by itself comes back to where it was;
  // one already covering the screen (a stale report) keeps its restore rectangle.
  if (reported == maximized && m_state == normal && size() != zor::gui::detail::screenSize())
    m_restoreRect = rect();
  if (reported == minimized) m_stateBeforeMinimize = m_state;
  m_state = reported;
  formatFrame();
  if (m_titleBar) m_titleBar->refresh();
}

void IFrameWindow::systemCommandDefault(unsigned long command) {
  // Child frames, and top-level ones whose state no window manager keeps, go on to the code below.
  if (isTopLevel() && askWindowManager(command)) return;
  switch (command) {
    case scMinimize: {
      if (m_state == minimized) return;
      if (m_state == normal) m_restoreRect = rect();
      m_state = minimized;
      // Without a window manager a minimized frame is a strip just high enough for title bar and
      // borders, with its upper left corner where the normal frame has it.
      long height = titleBarHeight + 2 * borderWidth();
      moveSizeTo(IRectangle(m_restoreRect.left(), m_restoreRect.top() - height,
                            m_restoreRect.left() + kMinimizedWidth, m_restoreRect.top()));
      break;
    }
    case scMaximize: {
      if (m_state == maximized) return;
      if (m_state == normal) m_restoreRect = rect();
      m_state = maximized;
      // A frame inside another window fills that window, a top-level one the screen.
      ISize area = isTopLevel() || parent() == nullptr ? zor::gui::detail::screenSize() : parent()->size();
      moveSizeTo(IRectangle(IPoint(), area));
      break;
    }
    case scRestore:
      if (m_state == normal) return;
      // Here restoring leads straight to normal, also for a frame that was maximized before it was
      // minimized.
      m_state = normal;
      moveSizeTo(m_restoreRect);
      break;
    case scClose:
      sendEvent(wmClose);
      // Leaves at once, because wmClose normally destroys the window and there is nothing left to
      // format.
      return;
    default:
      return;
  }
  formatFrame();
  if (m_titleBar) m_titleBar->refresh();
}

void IFrameWindow::activateFrame() {
  if (!isValid()) return;
  positionOnSiblings();
  // The list is a copy, so handlers called below may change the real one without upsetting the
  // loop.
  std::vector<IWindow*> siblings = isTopLevel() ? loop().topLevels() : parent()->children();
  for (IWindow* sibling : siblings) {
    auto* frame = dynamic_cast<IFrameWindow*>(sibling);
    if (frame == nullptr || frame == this || !frame->m_active) continue;
    // Cleared before the event goes out, so the handler already sees the frame as inactive. The
    // others hear wmActivate with 0 before this frame hears it with 1.
    frame->m_active = false;
    if (frame->m_titleBar) frame->m_titleBar->refresh();
    IEvent event(frame, wmActivate, 0UL);
    frame->dispatch(event);
  }
  // Checked again because the handlers just called may have closed this frame. One that is already
  // active gets no second event.
  if (m_active || !isValid()) return;
  m_active = true;
  if (m_titleBar) m_titleBar->refresh();
  IEvent event(this, wmActivate, 1UL);
  dispatch(event);
}

// Finds the edges under a point and stores them only if there are any. In a frame of 300 by 200
// with a border of 4, (2, 100) gives the left edge alone; at (2, 195) the height lies within 12 of
// the top, so it gives left and top, 9.
bool IFrameWindow::startBorderDrag(const IPoint& p) {
  // A minimized or maximized frame is not sized by its border.
  if (!(style() & sizingBorder.asUnsignedLong()) || m_state != normal) return false;
  long b = borderWidth();
  long w = size().width();
  long h = size().height();
  int edges = 0;
  if (p.x() < b) edges |= edgeLeft;
  if (p.x() >= w - b) edges |= edgeRight;
  if (p.y() < b) edges |= edgeBottom;
  if (p.y() >= h - b) edges |= edgeTop;
  if (edges == 0) return false;
  if (edges & (edgeLeft | edgeRight)) {
    if (p.y() < kCornerReach) edges |= edgeBottom;
    if (p.y() >= h - kCornerReach) edges |= edgeTop;
  } else {
    if (p.x() < kCornerReach) edges |= edgeLeft;
    if (p.x() >= w - kCornerReach) edges |= edgeRight;
  }
  m_dragEdges = edges;
  return true;
}

bool IFrameWindow::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case wmPaint: {
      IPaintEvent paint(event);
      paintBorder(paint.graphicContext(), paint.rect());
      return true;
    }
    case wmSystemCommand:
      systemCommandDefault(event.parameter1().asUnsignedLong());
      return true;
    case wmClose:
      destroy();
      return true;
    case wmButton1Down: {
      IPoint p = IMouseEvent(event).mousePosition();
      if (startBorderDrag(p)) {
        auto* data = topLevelData();
        if (data && loop().backend().beginWindowDrag(*data, m_dragEdges)) {  // the window manager sizes it
          // Cleared because the window manager now does the sizing; otherwise wmMouseMove would
          // size the frame as well.
          m_dragEdges = 0;
          return true;
        }
        // Kept outside the frame's own coordinates, which shift under the mouse when the left or
        // bottom edge moves.
        m_dragAnchor = IWindow::mapPoint(p, this, nullptr);
        m_dragStart = rect();
      }
      return true;
    }
    case wmMouseMove: {
      if (m_dragEdges == 0) return false;
      IPoint now = IWindow::mapPoint(IMouseEvent(event).mousePosition(), this, nullptr);
      // Measured from the start of the drag, not from the last move, so limiting the size on the
      // way leaves no lasting offset.
      IPoint d = now - m_dragAnchor;
      long left = m_dragStart.left(), bottom = m_dragStart.bottom();
      long right = m_dragStart.right(), top = m_dragStart.top();
      // The opposite edge stays put and at least 40 away: with left 100, right 300 and the mouse
      // 250 further right, left becomes min(350, 260) = 260.
      if (m_dragEdges & edgeLeft) left = std::min(left + d.x(), right - kMinimumSide);
      if (m_dragEdges & edgeRight) right = std::max(right + d.x(), left + kMinimumSide);
      if (m_dragEdges & edgeBottom) bottom = std::min(bottom + d.y(), top - kMinimumSide);
      if (m_dragEdges & edgeTop) top = std::max(top + d.y(), bottom + kMinimumSide);
      moveSizeTo(IRectangle(left, bottom, right, top));
      return true;
    }
    case wmButton1Up:
      m_dragEdges = 0;
      return true;
    case wmMousePointer: {
      IPoint p = IMousePointerEvent(event).mousePosition();
      // startBorderDrag serves here as a mere hit test. Its result is taken back below, or moving
      // over the border would begin a drag. During a real drag the stored edges decide the pointer
      // wherever the mouse is.
      int saved = m_dragEdges;
      int edges = saved;
      if (edges == 0 && startBorderDrag(p)) edges = m_dragEdges;
      m_dragEdges = saved;
      if (edges == 0) return false;
      IMousePointerEvent pointer(event);
      // A corner shows the horizontal pointer, since left and right are tested first.
      pointer.setMousePointer((edges & (edgeLeft | edgeRight)) ? ISystemPointerHandle::sizeHorizontal
                                                               : ISystemPointerHandle::sizeVertical);
      // The pointer was set on a separate event object, so the result is carried back to the one
      // the caller holds.
      event.setResult(pointer.result());
      return true;
    }
    default:
      return IWindow::defaultProcedure(event);
  }
}

void IFrameWindow::paintBorder(IGraphicContext& gc, const IRectangle& invalid) {
  // Only the damaged part is filled, but the lines are drawn for the whole frame. The second marks
  // the inner side of a wide border: 4 wide, it is drawn 3 further in.
  gc.setFillColor(IColor::paleGray).fillRectangle(invalid);
  IRectangle all(IPoint(), size());
  gc.setPenColor(IColor::darkGray).setDrawOperation(IGraphicContext::frame).drawRectangle(all);
  if (borderWidth() > 1)
    gc.drawRectangle(IRectangle(all).shrinkBy(IPoint(borderWidth() - 1, borderWidth() - 1)));
}

void IFrameWindow::sizeChanged(const ISize&) { formatFrame(); }

void IFrameWindow::childVisibilityChanged(IWindow& child) {
  // A bar that appears or disappears changes the room for the client; other children do not affect
  // the layout.
  if (&child == m_titleBar || &child == m_menuWindow) formatFrame();
}

void IFrameWindow::childRemoved(IWindow& child) {
  // The pointers are dropped so that a later formatFrame does not move a window that is no longer
  // a child.
  if (&child == m_client) m_client = nullptr;
  if (&child == m_titleBar) m_titleBar = nullptr;
  if (&child == m_menuWindow) m_menuWindow = nullptr;
}

// Sets the frame's title at once, as each setter does again. With a null frame the parts are only
// kept for text().
ITitle::ITitle(IFrameWindow* frame, const char* objectText, const char* viewText, unsigned long viewNumber)
    : m_frame(frame), m_object(objectText), m_view(viewText), m_number(viewNumber) {
  apply();
}

ITitle& ITitle::setObjectText(const char* text) {
  m_object = IString(text);
  apply();
  return *this;
}
ITitle& ITitle::setViewText(const char* text) {
  m_view = IString(text);
  apply();
  return *this;
}
ITitle& ITitle::setViewNumber(unsigned long number) {
  m_number = number;
  apply();
  return *this;
}

// "Letter", "Draft" and 2 give "Letter - Draft:2". An empty view text drops the number too, and an
// empty object text leaves out the dash.
IString ITitle::text() const {
  IString text = m_object;
  if (!m_view.isEmpty()) {
    if (!text.isEmpty()) text += " - ";
    text += m_view;
    if (m_number != 0) text += IString(":") + IString(m_number);
  }
  return text;
}

void ITitle::apply() {
  // A frame whose window is closed is passed over, but the frame object itself must still exist
  // for isValid to be asked.
  if (m_frame && m_frame->isValid()) m_frame->setTitleText(text());
}

}  // namespace zor

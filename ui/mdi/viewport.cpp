// IMDIViewPort: construction, layout, and the handlers for moves, resizes,
// activation and the system commands that maximise and restore document
// windows. The scroll bars are in viewport_scroll.cpp.
#include "zor/gui/iframewindow.h"
#include "zor/ui/imdichildwindow.h"
#include "zor/ui/imdiviewport.h"

namespace zor {

namespace {
constexpr unsigned long kClientCanvasId = 1;
constexpr unsigned long kHorizontalBarId = 2;
constexpr unsigned long kVerticalBarId = 3;

// Disables the viewport's move handling for a scope and restores it after.
class MovesQuiet {
 public:
  // The state found here is kept because scopes can nest: an inner scope must leave the handler
  // disabled if an outer one had already disabled it.
  explicit MovesQuiet(IMoveHandler& handler) : m_handler(handler), m_wasEnabled(handler.isEnabled()) {
    m_handler.disable();
  }
  ~MovesQuiet() {
    if (m_wasEnabled) m_handler.enable();
  }
  MovesQuiet(const MovesQuiet&) = delete;
  MovesQuiet& operator=(const MovesQuiet&) = delete;

 private:
  IMoveHandler& m_handler;
  bool m_wasEnabled;
};
}  // namespace

// Only the client canvas starts in a cell. Column 1 and row 1 are expandable and take the space
// that is left; the bars stay hidden and outside the grid until showBar gives them row 2 or column
// 2. The move handler listens to the viewport itself because windowResize posts wmMove there.
IMDIViewPort::IMDIViewPort(unsigned long id, IWindow* parent, IWindow* owner)
    : IMultiCellCanvas(id, parent, owner),
      m_horizontal(
          std::make_unique<IScrollBar>(kHorizontalBarId, this, this, IRectangle(), IScrollBar::horizontal)),
      m_vertical(
          std::make_unique<IScrollBar>(kVerticalBarId, this, this, IRectangle(), IScrollBar::vertical)),
      m_client(std::make_unique<ICanvas>(kClientCanvasId, this, this)) {
  m_horizontal->hide();
  m_vertical->hide();
  setColumnWidth(1, 0, true);
  setRowHeight(1, 0, true);
  m_client->setMinimumSize(ISize(0, 0));
  addToCell(m_client.get(), 1, 1, 1, 1);
  IScrollHandler::handleEventsFor(this);
  IMoveHandler::handleEventsFor(this);
  IResizeHandler::handleEventsFor(m_client.get());
  m_client->show();
}

IMDIViewPort::~IMDIViewPort() { *m_usable = false; }

// Without this call, moving the window would not update the scroll bars, and maximising it would
// not put it into the viewport's cell.
void IMDIViewPort::attachToDocumentWindow(IWindow* window) {
  IActivateHandler::handleEventsFor(window);
  IResizeHandler::handleEventsFor(window);
  IMoveHandler::handleEventsFor(window);
  ICommandHandler::handleEventsFor(window);
}

void IMDIViewPort::layout() {
  // setupScrollBars must come first because it changes row 2 and column 2, which the canvas layout
  // then arranges. Moves caused meanwhile must not reach windowMove, which would call layout
  // again.
  MovesQuiet quiet(*this);
  setupScrollBars();
  IMultiCellCanvas::layout();
}

// Returns null if the cell is empty or holds the client or something other than a frame window.
// Unlike leaveMaximized, it leaves title bar, style and restore rectangle as they are and does no
// layout.
IWindow* IMDIViewPort::releaseMaximizedWindow() {
  IWindow* cell = windowAt(1, 1);
  if (cell == nullptr || cell == m_client.get() || !cell->isFrameWindow()) return nullptr;
  removeFromCell(cell);
  cell->setParent(m_client.get());
  cell->setOwner(m_client.get());
  addToCell(m_client.get(), 1, 1, 1, 1);
  m_client->show();
  return cell;
}

void IMDIViewPort::moveDocumentWindows(const IPoint& delta) {
  MovesQuiet quiet(*this);
  for (IWindow* child : m_client->children()) child->moveBy(delta);
}

// With y counted from the bottom, a client growing from 400 to 450 gives dy = 50, and a document
// top at 380 goes to 430, still 20 below the edge. Resizes of documents count only while move
// handling is enabled, so those caused by a running layout don't start another.
bool IMDIViewPort::windowResize(IResizeEvent& event) {
  if (event.window() == m_client.get()) {
    // Keep the document windows at their distance from the top edge.
    long dy = event.newSize().height() - event.oldSize().height();
    if (dy != 0) moveDocumentWindows(IPoint(0, dy));
    // The resize may come from inside a layout, with move handling switched off; the posted wmMove
    // needs it on to reach windowMove. Posting lets the current call finish before the next
    // layout.
    IMoveHandler::enable();
    postEvent(wmMove);
  } else if (IMoveHandler::isEnabled() && event.window() && event.window()->parent() == m_client.get()) {
    // A document window sized by its border may now reach past an edge.
    layout();
  }
  return false;
}

bool IMDIViewPort::windowMove(IMoveEvent&) {
  layout();
  return false;
}

bool IMDIViewPort::windowActivate(IActivateEvent&) { return false; }

bool IMDIViewPort::systemCommand(ICommandEvent& event) {
  auto* window = dynamic_cast<IMDIChildWindow*>(event.window());
  if (window == nullptr) return false;
  switch (event.commandId()) {
    case scMaximize:
      // Running this twice would overwrite the saved rectangle with the maximised one.
      if (!window->isMaximized()) maximizeDocument(*window);
      break;
    case scRestore:
    case scMinimize:
      if (window->isMaximized()) leaveMaximized(*window, event.commandId() == scMinimize);
      break;
    default:
      break;
  }
  return false;  // the frame's own processing carries the command out
}

void IMDIViewPort::maximizeDocument(IMDIChildWindow& window) {
  window.setMdiRestoreRect(window.isMinimized() ? window.restoreRect() : window.rect());
  unsigned long sizing = IFrameWindow::sizingBorder.asUnsignedLong();
  window.setHadSizingBorder((window.style() & sizing) != 0);
  window.setStyle(window.style() & ~sizing);
  if (IWindow* titleBar = window.childWithId(fidTitleBar)) titleBar->hide();

  IWindow* cell = windowAt(1, 1);
  // The cell holds either the client or a document maximised earlier, and must be empty before the
  // new window goes in. The client is only hidden, since it stays the parent of the other
  // documents.
  if (cell) removeFromCell(cell);
  if (cell && cell == m_client.get()) {
    cell->hide();
  } else if (auto* previous = dynamic_cast<IFrameWindow*>(cell)) {
    previous->setParent(m_client.get());
    previous->setOwner(m_client.get());
    previous->restore();
  }
  window.setParent(this);
  window.setOwner(this);
  removeFromCell(m_horizontal.get());
  removeFromCell(m_vertical.get());
  setRowHeight(2, 0);
  setColumnWidth(2, 0);
  m_horizontal->hide();
  m_vertical->hide();
  addToCell(&window, 1, 1, 1, 1);
  if (auto* frame = dynamic_cast<IFrameWindow*>(parent()))
    frame->titleShown();  // it shows the window's title
}

void IMDIViewPort::leaveMaximized(IMDIChildWindow& window, bool minimizing) {
  if (IWindow* titleBar = window.childWithId(fidTitleBar)) titleBar->show();
  if (window.hadSizingBorder()) window.setStyle(window.style() | IFrameWindow::sizingBorder.asUnsignedLong());
  // Leaving the viewport takes the window out of its cell: look first.
  bool inCell = windowAt(1, 1) == &window;
  if (minimizing) window.setRestoreRect(window.mdiRestoreRect());
  window.setParent(m_client.get());
  window.setOwner(m_client.get());
  if (!minimizing) window.setRestoreRect(window.mdiRestoreRect());
  // The client returns only if this window still held the cell; otherwise another window may be in
  // it.
  if (inCell) {
    removeFromCell(&window);
    addToCell(m_client.get(), 1, 1, 1, 1);
    m_client->show();
    layout();
  }
  if (auto* frame = dynamic_cast<IFrameWindow*>(parent())) frame->titleShown();
}

}  // namespace zor

// IMDIFrameWindow: construction, showing, coordinate conversion and the four
// arranging operations (tile vertically, tile horizontally, grid, cascade).
#include <algorithm>
#include <cmath>

#include "zor/ui/imdichildwindow.h"
#include "zor/ui/imdiframewindow.h"

namespace zor {

namespace {
constexpr unsigned long kViewPortId = 1;
// Tiles do not get smaller than this, so many windows may run past the viewport: 30 windows in 300
// usable pixels take 15 each, 450 in all.
constexpr long kMinimumTile = 15;
constexpr long kCascadeMinWidth = 100;
constexpr long kCascadeMinHeight = 70;
constexpr long kCascadeStep = 20;
constexpr long kBaseY = 2;
}  // namespace

IMDIFrameWindow::IMDIFrameWindow(const char* title, const IResourceId& id, const IFrameWindow::Style& style)
    : IFrameWindow(title, id, style) {
  init();
}

IMDIFrameWindow::IMDIFrameWindow(const IFrameWindow::Style& style, const IResourceId& id)
    : IFrameWindow(style, id) {
  init();
}

IMDIFrameWindow::IMDIFrameWindow(const IResourceId& id, IWindow* parent, IWindow* owner,
                                 const IRectangle& rect)
    : IFrameWindow(id, parent, owner, rect) {
  init();
}

// The viewport has to exist before it can become the client, and document windows attach to it
// when they are constructed.
void IMDIFrameWindow::init() {
  m_viewPort = std::make_unique<IMDIViewPort>(kViewPortId, this, this);
  setClient(m_viewPort.get());
  m_handler.handleEventsFor(this);
}

IMDIFrameWindow::~IMDIFrameWindow() = default;

IWindow& IMDIFrameWindow::show(bool showIt) {
  IFrameWindow::show(showIt);
  m_viewPort->layout();
  return *this;
}

IPoint IMDIFrameWindow::toUpperLeft(const IPoint& point) const {
  // Mirrors y at the canvas's present height: with 600, y 100 becomes 500. Doing it twice gives
  // the start value back, so toLowerLeft is the same operation.
  return IPoint(point.x(), clientCanvas()->size().height() - point.y());
}

IPoint IMDIFrameWindow::toLowerLeft(const IPoint& point) const { return toUpperLeft(point); }

IRectangle IMDIFrameWindow::toUpperLeft(const IRectangle& rect) const {
  // Two opposite corners are mirrored: on a canvas 600 high, edges at 100 and 250 become 500 and
  // 350, and the height stays 150.
  return IRectangle(toUpperLeft(rect.bottomLeft()), toUpperLeft(rect.topRight()));
}

IRectangle IMDIFrameWindow::toLowerLeft(const IRectangle& rect) const { return toUpperLeft(rect); }

std::vector<IWindow*> IMDIFrameWindow::documentWindows() const {
  std::vector<IWindow*> windows;
  IWindow* cell = m_viewPort->windowAt(1, 1);
  // Cell (1, 1) holds the client canvas or, in its place, a maximised document window, which is
  // then no child of the canvas and must be added here. The window menu numbers its items by this
  // order, both when filling and when choosing.
  if (cell && cell != clientCanvas()) windows.push_back(cell);
  for (IWindow* child : clientCanvas()->children()) windows.push_back(child);
  return windows;
}

IString IMDIFrameWindow::displayTitle() const {
  IString title = titleText();
  // Before init has made the viewport there is only the plain title. With a maximised document the
  // result looks like "Desk - [Chart]".
  IWindow* cell = m_viewPort ? m_viewPort->windowAt(1, 1) : nullptr;
  if (cell && cell != clientCanvas() && cell->isFrameWindow()) {
    IString document = static_cast<IFrameWindow*>(cell)->titleText();
    if (!document.isEmpty()) title += IString(" - [") + document + IString("]");
  }
  return title;
}

void IMDIFrameWindow::activateNextDocument(bool backwards) {
  std::vector<IFrameWindow*> windows;
  for (IWindow* window : documentWindows())
    if (auto* frame = dynamic_cast<IFrameWindow*>(window); frame && frame->isShown())
      windows.push_back(frame);
  if (windows.size() < 2) return;
  IFrameWindow* current = windows.front();
  // The list runs from front to back. With A, B, C, forwards brings up B and sends A to the back,
  // giving B, C, A; backwards raises C, giving C, A, B.
  IFrameWindow* next = backwards ? windows.back() : windows[1];
  bool maximised = current->isMaximized();
  if (!backwards && !maximised) current->positionBehindSiblings();  // so Ctrl+Tab goes round them all
  // The maximised state passes on to the next window, so the user stays in the full view while
  // switching.
  if (maximised)
    next->maximize();
  else if (next->isMinimized())
    next->restore();
  next->positionOnSiblings();
  (next->client() ? next->client() : next)->setFocus();
}

bool IMDIFrameWindow::defaultProcedure(IEvent& event) {
  if (event.eventId() == wmPreviewKey) {
    IKeyboardEvent key(event);
    // Ctrl+Tab and Ctrl+F6 are used up here even when there are fewer than two windows to switch
    // between; with Alt also down they pass on.
    if (key.isCtrlDown() && !key.isAltDown() &&
        (key.key() == IKeyboardEvent::tab || key.key() == IKeyboardEvent::f6)) {
      activateNextDocument(key.isShiftDown());
      event.setResult(1UL);
      return true;
    }
  }
  return IFrameWindow::defaultProcedure(event);
}

void IMDIFrameWindow::restoreClientCanvas() { m_viewPort->releaseMaximizedWindow(); }

// Call restoreClientCanvas first, as the arranging methods do: a maximised window is found here
// only once it is back on the canvas.
std::vector<IFrameWindow*> IMDIFrameWindow::eligibleChildren() const {
  std::vector<IFrameWindow*> eligible;
  for (IWindow* child : clientCanvas()->children()) {
    auto* frame = dynamic_cast<IFrameWindow*>(child);
    if (frame && frame->isShown() && !frame->isMinimized()) eligible.push_back(frame);
  }
  return eligible;
}

void IMDIFrameWindow::place(IFrameWindow* child, long x, long y, const ISize& size,
                            const ISize& restoreSize) {
  // Positions are worked out in the viewport but windows are placed on the canvas, so each one is
  // mapped just before its move.
  IPoint at = IWindow::mapPoint(IPoint(x, y), m_viewPort.get(), clientCanvas());
  // A window released from the viewport cell can still count as maximised. Its restore rectangles
  // are set first, so that restore() puts it straight into its tile.
  if (child->isMaximized()) {
    IRectangle restoreTo(at, restoreSize);
    if (auto* document = dynamic_cast<IMDIChildWindow*>(child)) document->setMdiRestoreRect(restoreTo);
    child->setRestoreRect(restoreTo);
    child->restore();
  } else {
    child->moveSizeTo(IRectangle(at, size));  // one step: a bar coming up keeps the mapping right
  }
}

void IMDIFrameWindow::tileVertically() {
  restoreClientCanvas();
  std::vector<IFrameWindow*> children = eligibleChildren();
  if (children.empty()) return;
  const long W = m_viewPort->size().width(), H = m_viewPort->size().height();
  const long n = static_cast<long>(children.size());
  // Windows of full width are stacked from the bottom, the front one lowest: for H 602 and three
  // windows, each is 200 high at y 2, 202 and 402.
  long a = std::max(kMinimumTile, (H - 2) / n);
  for (long k = 0; k < n; ++k) place(children[k], 1, a * k + kBaseY, ISize(W - 2, a), ISize(W - 2, a));
}

void IMDIFrameWindow::tileHorizontally() {
  restoreClientCanvas();
  std::vector<IFrameWindow*> children = eligibleChildren();
  if (children.empty()) return;
  const long W = m_viewPort->size().width(), H = m_viewPort->size().height();
  const long n = static_cast<long>(children.size());
  // Side by side from the left: W 901 and three windows give a width of 300 at x 1, 301 and 601.
  long b = std::max(kMinimumTile, (W - 1) / n);
  for (long k = 0; k < n; ++k) place(children[k], b * k + 1, kBaseY, ISize(b, H - 2), ISize(b, H - 1));
}

void IMDIFrameWindow::tileTotally() {
  restoreClientCanvas();
  std::vector<IFrameWindow*> eligible = eligibleChildren();
  if (eligible.empty()) return;
  const long W = m_viewPort->size().width(), H = m_viewPort->size().height();
  const long n = static_cast<long>(eligible.size());
  // Rows are the rounded square root, columns the count divided by rows, rounded up, and the top
  // row takes what is left. Five windows give 2 rows, 3 columns and 2 in the top row. This
  // rounding leaves at least one window there, so the division by topRowCount holds.
  const long rows = static_cast<long>(std::sqrt(static_cast<double>(n)) + 0.5);
  const long columns = (n + rows - 1) / rows;
  const long topRowCount = n - (rows - 1) * columns;
  const long cellHeight = std::max(kMinimumTile, (H - 2) / rows);
  const long topRowWidth = std::max(kMinimumTile, (W - 1) / topRowCount);
  long cellWidth = std::max(kMinimumTile, (W - 1) / columns);
  long k = 0, l = 0;
  for (IWindow* child : clientCanvas()->children()) {
    auto* frame = dynamic_cast<IFrameWindow*>(child);
    if (frame == nullptr) continue;
    // Rows fill from the bottom, and the last one shares the full width among fewer windows: at W
    // 901, five windows are 300 wide below and 450 on top.
    if (l == rows - 1) cellWidth = topRowWidth;
    if (std::find(eligible.begin(), eligible.end(), frame) == eligible.end()) continue;
    ISize size(cellWidth, cellHeight);
    place(frame, cellWidth * k + 1, cellHeight * l + kBaseY, size, size);
    if (++k == columns) {
      k = 0;
      ++l;
    }
  }
}

void IMDIFrameWindow::cascade() {
  restoreClientCanvas();
  std::vector<IFrameWindow*> children = eligibleChildren();
  if (children.empty()) return;
  const long W = m_viewPort->size().width(), H = m_viewPort->size().height();
  const long W1 = W - 1, H2 = H - 2;
  // The smaller number of 20-pixel steps that still leaves a window 100 wide and 70 high. W 501
  // and H 402 allow 20 across and 16 up, so 16.
  long steps = (W1 - kCascadeMinWidth) / kCascadeStep < (H - kCascadeMinHeight - 2) / kCascadeStep
                   ? (W1 - kCascadeMinWidth) / kCascadeStep
                   : (H2 - kCascadeMinHeight) / kCascadeStep;
  // A viewport too small for the minimum makes steps negative; one position is kept even then.
  const long most = std::max(1L, steps + 1);
  const long c = std::min(most, static_cast<long>(children.size()));
  const ISize size(W1 - (c - 1) * kCascadeStep, H2 - (c - 1) * kCascadeStep);
  long j = 0;
  for (IFrameWindow* child : children) {
    // The front window stands lowest and furthest right, and each one behind it 20 further left
    // and up, so its title stays visible. With three windows, x is 41, 21, 1 and y is 2, 22, 42.
    place(child, (c - 1) * kCascadeStep + 1 - kCascadeStep * j, kCascadeStep * j + kBaseY, size, size);
    // Once all c positions are used, the next window starts again at the first.
    if (++j == c) j = 0;
  }
}

}  // namespace zor

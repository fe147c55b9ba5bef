// IMDIViewPort: the scroll bars. They are shown only while some document
// window lies partly outside the viewport; their ranges span the union of
// the document windows and the visible area, and scrolling moves the
// document windows.
#include <algorithm>

#include "zor/gui/iframewindow.h"
#include "zor/ui/imdiviewport.h"

namespace zor {

namespace {
// The line step of a newly shown bar: a tenth of the viewport's extent.
unsigned long lineStepFor(long extent) { return static_cast<unsigned long>(std::max(1L, extent / 10)); }
}  // namespace

// Works only on a change of state, so a bar that stays shown keeps its line step from when it
// appeared: 64 for a viewport 640 wide. Row 2 or column 2 gets its size together with the bar and
// falls back to 0 without it.
void IMDIViewPort::showBar(IScrollBar& bar, bool needed) {
  bool horizontal = &bar == m_horizontal.get();
  if (needed && !bar.isShown()) {
    bar.setMinScrollIncrement(lineStepFor(horizontal ? size().width() : size().height()));
    if (horizontal) {
      setRowHeight(2, IScrollBar::systemScrollBarWidth(false));
      addToCell(&bar, 1, 2);
    } else {
      setColumnWidth(2, IScrollBar::systemScrollBarWidth(true));
      addToCell(&bar, 2, 1);
    }
    bar.show();
  } else if (!needed && bar.isShown()) {
    removeFromCell(&bar);
    if (horizontal)
      setRowHeight(2, 0);
    else
      setColumnWidth(2, 0);
    bar.hide();
  }
}

void IMDIViewPort::setupScrollBars() {
  const long V = IScrollBar::systemScrollBarWidth(true);
  const long S = IScrollBar::systemScrollBarWidth(false);
  const long W = size().width();
  const long H = size().height();

  IRectangle box;
  for (IWindow* child : m_client->children()) {
    auto* frame = dynamic_cast<IFrameWindow*>(child);
    if (frame == nullptr || !frame->isVisible()) continue;
    IRectangle r = frame->isMaximized() ? frame->restoreRect() : frame->rect();
    box |= IRectangle(mapPoint(r.bottomLeft(), m_client.get(), this),
                      mapPoint(r.topRight(), m_client.get(), this));
  }

  bool horizontal = !box.isEmpty() && (box.left() < 0 || box.right() > W);
  bool vertical = !box.isEmpty() && (box.bottom() < 0 || box.top() > H);
  // One bar can make the other necessary, because it covers part of the area. With W = 400, H =
  // 300 and bars of 16, a box from 50 to 450 across and 10 to 200 up needs the horizontal bar; its
  // bottom at 10 would lie under that bar, so the vertical one comes too.
  if (horizontal && !vertical && box.bottom() < S) vertical = true;
  if (vertical && !horizontal && box.right() > W - V) horizontal = true;
  if (horizontal && !vertical && box.bottom() < S) vertical = true;

  showBar(*m_horizontal, horizontal);
  showBar(*m_vertical, vertical);

  if (horizontal && vertical) {
    // The union makes the range cover the visible area as well. With the same sizes, a box from
    // -50 to 200 across and -30 to 100 up grows to -50..384 and -30..300. The horizontal range is
    // then 0 to 433 with 384 visible and the box at 50; the vertical one is 0 to 329 with 284
    // visible and the box at 0, the top.
    box |= IRectangle(IPoint(0, S), ISize(W - V, H - S));
    m_horizontal->setScrollableRange(IRange(0, box.width() - 1))
        .setVisibleCount(static_cast<unsigned long>(W - V));
    m_vertical->setScrollableRange(IRange(0, box.height() - 1))
        .setVisibleCount(static_cast<unsigned long>(H - S));
    m_horizontal->moveScrollBoxTo(-box.left());
    m_vertical->moveScrollBoxTo(box.top() - H);
  } else if (horizontal) {
    box |= IRectangle(IPoint(0, S), ISize(W, H - S));
    m_horizontal->setScrollableRange(IRange(0, box.width() - 1))
        .setVisibleCount(static_cast<unsigned long>(W));
    m_horizontal->moveScrollBoxTo(-box.left());
  } else if (vertical) {
    box |= IRectangle(IPoint(0, 0), ISize(W - V, H));
    m_vertical->setScrollableRange(IRange(0, box.height() - 1))
        .setVisibleCount(static_cast<unsigned long>(H));
    m_vertical->moveScrollBoxTo(box.top() - H);
  }
}

bool IMDIViewPort::moveScrollBox(IScrollEvent& event) {
  IScrollHandler::moveScrollBox(event);
  long amount = event.scrollAmount();
  // A positive amount moves the documents right or down, which lowers the positions layout
  // computes next: with an amount of 20, a left edge at -50 goes to -30 and the horizontal box
  // from 50 to 30.
  IPoint delta = event.isVertical() ? IPoint(0, -amount) : IPoint(amount, 0);
  moveDocumentWindows(delta);
  layout();
  return false;
}

}  // namespace zor

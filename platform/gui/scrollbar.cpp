// IScrollBar: arrows, shaft and box; clicks and drags become scroll events
// for the owner.
#include <algorithm>

#include "zor/gui/igraphiccontext.h"
#include "zor/gui/iscrollbar.h"

namespace zor {

namespace {
// Draws a scroll bar and translates presses and drags into wmVScroll or wmHScroll events for the
// owner, or for the parent when there is no owner. The rectangles are derived from the window
// size, the range, the visible count and the position each time, so painting and hit testing
// agree. Arrow and shaft clicks just report a wanted position; the box moves when moveScrollBoxTo
// is called. A drag reports and also moves the box itself. The y axis grows upward, so a vertical
// bar has its decrement arrow at the high end.
constexpr long kSystemWidth = 16;
constexpr long kMinimumBox = 8;
}  // namespace

IScrollBar::IScrollBar(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                       Orientation orientation)
    : IWindow(id, parent, owner, rect), m_vertical(orientation == vertical) {}

IScrollBar::~IScrollBar() = default;

long IScrollBar::systemScrollBarWidth(bool) { return kSystemWidth; }

IScrollBar& IScrollBar::setScrollableRange(const IRange& range) {
  // Bounds given in reverse are swapped, so lower <= upper holds for the clamps and divisions
  // elsewhere. The position is pulled into the new range without telling the owner.
  m_range = IRange(std::min(range.lowerBound(), range.upperBound()),
                   std::max(range.lowerBound(), range.upperBound()));
  m_position = std::clamp(m_position, m_range.lowerBound(), m_range.upperBound());
  refresh();
  return *this;
}

IScrollBar& IScrollBar::setVisibleCount(unsigned long count) {
  m_visible = count;
  refresh();
  return *this;
}

IScrollBar& IScrollBar::setMinScrollIncrement(unsigned long step) {
  // A step of at least 1 keeps the arrows working when 0 is passed.
  m_lineStep = std::max(1UL, step);
  return *this;
}

// Sends no event, so a scroll handler can call it without starting another round. An unchanged
// position costs no repaint.
IScrollBar& IScrollBar::moveScrollBoxTo(long position) {
  long clamped = std::clamp(position, m_range.lowerBound(), m_range.upperBound());
  if (clamped != m_position) {
    m_position = clamped;
    refresh();
  }
  return *this;
}

long IScrollBar::trackLength() const {
  long thickness = m_vertical ? size().width() : size().height();
  long length = m_vertical ? size().height() : size().width();
  // The arrows are squares as long as the bar is thick: a bar 16 by 132 has a track of 100. A bar
  // shorter than its two arrows has a track of 0.
  return std::max(0L, length - 2 * thickness);
}

long IScrollBar::boxLength() const {
  long track = trackLength();
  // Both bounds count, hence the + 1. With range 0 to 99, 20 visible and a track of 100 the box is
  // 100 * 20 / 100 = 20 long. A tiny share is raised to kMinimumBox, but the box never exceeds the
  // track.
  long span = m_range.upperBound() - m_range.lowerBound() + 1;
  long shown = std::min(static_cast<long>(std::min(m_visible, static_cast<unsigned long>(span))), span);
  long length = span > 0 ? track * shown / span : track;
  return std::min(track, std::max(kMinimumBox, length));
}

IRectangle IScrollBar::decrementArrowRect() const {
  if (m_vertical) return IRectangle(0, size().height() - size().width(), size().width(), size().height());
  return IRectangle(0, 0, size().height(), size().height());
}

IRectangle IScrollBar::incrementArrowRect() const {
  if (m_vertical) return IRectangle(0, 0, size().width(), size().width());
  return IRectangle(size().width() - size().height(), 0, size().width(), size().height());
}

IRectangle IScrollBar::scrollBoxRect() const {
  long free = trackLength() - boxLength();
  long span = m_range.upperBound() - m_range.lowerBound();
  // The box travels over the track left free by its own length. With 80 pixels free and range 0 to
  // 99, position 99 gives offset 80, which puts the box against the increment arrow.
  long offset = span > 0 ? free * (m_position - m_range.lowerBound()) / span : 0;
  if (m_vertical) {
    long top = size().height() - size().width() - offset;
    return IRectangle(0, top - boxLength(), size().width(), top);
  }
  long left = size().height() + offset;
  return IRectangle(left, 0, left + boxLength(), size().height());
}

// Inverse of the offset in scrollBoxRect, rounded down: with 80 pixels free and range 0 to 99,
// start 40 gives 40 * 99 / 80 = 49. When the box fills the track there is nothing to divide by,
// and the lower bound is returned.
long IScrollBar::positionForBoxStart(long start) const {
  long free = trackLength() - boxLength();
  long span = m_range.upperBound() - m_range.lowerBound();
  if (free <= 0) return m_range.lowerBound();
  return m_range.lowerBound() + std::clamp(start, 0L, free) * span / free;
}

void IScrollBar::sendScroll(int moveType, long newPosition) {
  long position = std::clamp(newPosition, m_range.lowerBound(), m_range.upperBound());
  unsigned long parameter1 = (id() & 0xffffffffUL) | (static_cast<unsigned long>(moveType) << 32);
  // The new position goes in the low half and the current one in the high half. The casts through
  // 32 bits stop a negative position from spreading its sign into the other half.
  unsigned long parameter2 = static_cast<std::uint32_t>(position) |
                             (static_cast<unsigned long>(static_cast<std::uint32_t>(m_position)) << 32);
  IWindow* target = owner() ? owner() : parent();
  if (target) target->sendEvent(m_vertical ? wmVScroll : wmHScroll, parameter1, parameter2);
}

bool IScrollBar::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case wmPaint: {
      paint(IPaintEvent(event).graphicContext());
      return true;
    }
    case wmButton1Down: {
      IPoint p = IMouseEvent(event).mousePosition();
      IRectangle box = scrollBoxRect();
      long step = static_cast<long>(m_lineStep);
      long page = static_cast<long>(std::max(1UL, m_visible));
      if (decrementArrowRect().contains(p)) {
        sendScroll(m_vertical ? IScrollEvent::lineUp : IScrollEvent::lineLeft, m_position - step);
      } else if (incrementArrowRect().contains(p)) {
        sendScroll(m_vertical ? IScrollEvent::lineDown : IScrollEvent::lineRight, m_position + step);
      } else if (box.contains(p)) {
        m_dragging = true;
        // Remembers how far the pointer is from the box's leading edge, so the box does not jump
        // to the pointer when the drag starts.
        m_dragOffset = m_vertical ? box.top() - p.y() : p.x() - box.left();
      } else if (m_vertical ? p.y() >= box.top() : p.x() < box.left()) {
        sendScroll(m_vertical ? IScrollEvent::pageUp : IScrollEvent::pageLeft, m_position - page);
      } else {
        sendScroll(m_vertical ? IScrollEvent::pageDown : IScrollEvent::pageRight, m_position + page);
      }
      return true;
    }
    case wmMouseMove: {
      if (!m_dragging) return false;
      IPoint p = IMouseEvent(event).mousePosition();
      // Distance of the box's leading edge from the decrement end of the track. On a vertical bar
      // 16 by 132 with offset 7, pointer y 60 gives 132 - 16 - 67 = 49.
      long start = m_vertical ? size().height() - size().width() - (p.y() + m_dragOffset)
                              : p.x() - m_dragOffset - size().height();
      long position = positionForBoxStart(start);
      if (position != m_position) {
        // Sent before the move, so the event still carries the old position beside the new one. If
        // the handler has already moved the box, the call below changes nothing.
        sendScroll(IScrollEvent::scrollBoxTrack, position);
        moveScrollBoxTo(position);
      }
      return true;
    }
    case wmButton1Up:
      if (m_dragging) {
        m_dragging = false;
        sendScroll(IScrollEvent::scrollBoxTrackEnd, m_position);
      }
      return true;
    default:
      return IWindow::defaultProcedure(event);
  }
}

void IScrollBar::paint(IGraphicContext& gc) {
  gc.setFillColor(IColor::paleGray).fillRectangle(IRectangle(IPoint(), size()));
  auto button = [&gc](const IRectangle& r) {
    gc.setFillColor(IColor::white).fillRectangle(r);
    gc.setPenColor(IColor::darkGray).setDrawOperation(IGraphicContext::frame).drawRectangle(r);
  };
  IRectangle dec = decrementArrowRect();
  IRectangle inc = incrementArrowRect();
  button(dec);
  button(inc);
  button(scrollBoxRect());
  // Arrow heads.
  gc.setPenColor(IColor::black).setFillColor(IColor::black).setDrawOperation(IGraphicContext::fillAndFrame);
  long t = m_vertical ? size().width() : size().height();
  // At thickness 16 this is 4, which makes an arrow head 8 across and 4 from base to tip.
  long a = t / 4;
  IPoint c1 = dec.center();
  IPoint c2 = inc.center();
  if (m_vertical) {
    IPoint up[] = {IPoint(c1.x() - a, c1.y() - a / 2), IPoint(c1.x() + a, c1.y() - a / 2),
                   IPoint(c1.x(), c1.y() + a / 2)};
    IPoint down[] = {IPoint(c2.x() - a, c2.y() + a / 2), IPoint(c2.x() + a, c2.y() + a / 2),
                     IPoint(c2.x(), c2.y() - a / 2)};
    gc.drawPolygon(up, 3).drawPolygon(down, 3);
  } else {
    IPoint left[] = {IPoint(c1.x() + a / 2, c1.y() - a), IPoint(c1.x() + a / 2, c1.y() + a),
                     IPoint(c1.x() - a / 2, c1.y())};
    IPoint right[] = {IPoint(c2.x() - a / 2, c2.y() - a), IPoint(c2.x() - a / 2, c2.y() + a),
                      IPoint(c2.x() + a / 2, c2.y())};
    gc.drawPolygon(left, 3).drawPolygon(right, 3);
  }
}

}  // namespace zor

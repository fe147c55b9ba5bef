// Geometry values of the window layer.
#include <algorithm>
#include <ostream>

#include "zor/gui/igeometry.h"

namespace zor {

// Implements the rectangle arithmetic of the window layer and the text output of points, sizes and
// rectangles. The constructors that take points, a size or a RECTL delegate to the one with four
// numbers, which sorts the edges so that left <= right and bottom <= top. The other operations
// build on that order, and intersects() asks operator& whether anything is left over.
IRectangle::IRectangle(long left, long bottom, long right, long top)
    : m_left(std::min(left, right)),
      m_bottom(std::min(bottom, top)),
      m_right(std::max(left, right)),
      m_top(std::max(bottom, top)) {}

IRectangle::IRectangle(const IPoint& corner1, const IPoint& corner2)
    : IRectangle(corner1.x(), corner1.y(), corner2.x(), corner2.y()) {}

IRectangle::IRectangle(const IPoint& lowerLeft, const ISize& size)
    : IRectangle(lowerLeft.x(), lowerLeft.y(), lowerLeft.x() + size.width(), lowerLeft.y() + size.height()) {}

IRectangle::IRectangle(const RECTL& rect) : IRectangle(rect.xLeft, rect.yBottom, rect.xRight, rect.yTop) {}

bool IRectangle::contains(const IPoint& p) const {
  // The left and bottom edges belong to the rectangle, the right and top ones do not:
  // (0,0)-(10,10) contains (9,9) but not (10,9).
  return p.x() >= m_left && p.x() < m_right && p.y() >= m_bottom && p.y() < m_top;
}

bool IRectangle::contains(const IRectangle& r) const {
  return r.m_left >= m_left && r.m_right <= m_right && r.m_bottom >= m_bottom && r.m_top <= m_top;
}

bool IRectangle::intersects(const IRectangle& r) const { return !(*this & r).isEmpty(); }

IRectangle& IRectangle::moveBy(const IPoint& delta) {
  m_left += delta.x();
  m_right += delta.x();
  m_bottom += delta.y();
  m_top += delta.y();
  return *this;
}

IRectangle& IRectangle::moveTo(const IPoint& lowerLeft) { return moveBy(lowerLeft - bottomLeft()); }

IRectangle& IRectangle::sizeTo(const ISize& size) {
  // The lower-left corner stays put, and a negative width or height counts as 0, which keeps the
  // edges in order.
  m_right = m_left + std::max(0L, size.width());
  m_top = m_bottom + std::max(0L, size.height());
  return *this;
}

// Both sides move inwards, so the width drops by twice amount.x(): 0..10 shrunk by 2 becomes 2..8.
// A negative amount grows the rectangle.
IRectangle& IRectangle::shrinkBy(const IPoint& amount) {
  *this = IRectangle(m_left + amount.x(), m_bottom + amount.y(), m_right - amount.x(), m_top - amount.y());
  return *this;
}

IRectangle IRectangle::operator&(const IRectangle& r) const {
  long left = std::max(m_left, r.m_left);
  long bottom = std::max(m_bottom, r.m_bottom);
  long right = std::min(m_right, r.m_right);
  long top = std::min(m_top, r.m_top);
  // This must come before the constructor, which would sort crossed edges into a real rectangle:
  // 0..4 and 6..9 give left 6 and right 4, and would end up as 4..6. Rectangles that merely touch
  // do not overlap.
  if (right <= left || top <= bottom) return IRectangle();
  return IRectangle(left, bottom, right, top);
}

IRectangle IRectangle::operator|(const IRectangle& r) const {
  // An empty rectangle is left out, otherwise its position would stretch the union.
  if (r.isEmpty()) return *this;
  if (isEmpty()) return r;
  return IRectangle(std::min(m_left, r.m_left), std::min(m_bottom, r.m_bottom), std::max(m_right, r.m_right),
                    std::max(m_top, r.m_top));
}

std::ostream& operator<<(std::ostream& out, const IPoint& p) {
  return out << '(' << p.x() << ',' << p.y() << ')';
}
std::ostream& operator<<(std::ostream& out, const ISize& s) { return out << s.width() << 'x' << s.height(); }
std::ostream& operator<<(std::ostream& out, const IRectangle& r) {
  return out << '(' << r.left() << ',' << r.bottom() << ")-(" << r.right() << ',' << r.top() << ')';
}

}  // namespace zor

/// @file
/// Geometry values of the window layer: points, sizes, rectangles, ranges and
/// the platform rectangle RECTL.
///
/// Coordinates are those of the windows: origin at a window's lower-left
/// corner, x growing to the right, y growing upwards, one unit per pixel. A
/// rectangle includes its left and bottom edges and excludes its right and top
/// edges, so IRectangle(0, 0, 10, 10) covers 10 x 10 pixels. Constructors that
/// take two corners sort them, so a rectangle is never inverted.
///
/// Value types; any thread.
#pragma once

#include <iosfwd>

namespace zor {

class IPoint {
 public:
  constexpr IPoint() = default;
  constexpr IPoint(long x, long y) : m_x(x), m_y(y) {}
  constexpr long x() const { return m_x; }
  constexpr long y() const { return m_y; }
  IPoint& setX(long x) {
    m_x = x;
    return *this;
  }
  IPoint& setY(long y) {
    m_y = y;
    return *this;
  }
  IPoint& operator+=(const IPoint& p) {
    m_x += p.m_x;
    m_y += p.m_y;
    return *this;
  }
  IPoint& operator-=(const IPoint& p) {
    m_x -= p.m_x;
    m_y -= p.m_y;
    return *this;
  }
  friend constexpr IPoint operator+(IPoint a, IPoint b) { return IPoint(a.m_x + b.m_x, a.m_y + b.m_y); }
  friend constexpr IPoint operator-(IPoint a, IPoint b) { return IPoint(a.m_x - b.m_x, a.m_y - b.m_y); }
  friend constexpr IPoint operator-(IPoint a) { return IPoint(-a.m_x, -a.m_y); }
  friend constexpr bool operator==(IPoint a, IPoint b) { return a.m_x == b.m_x && a.m_y == b.m_y; }
  friend constexpr bool operator!=(IPoint a, IPoint b) { return !(a == b); }

 private:
  long m_x = 0;
  long m_y = 0;
};

class ISize {
 public:
  constexpr ISize() = default;
  constexpr ISize(long width, long height) : m_width(width), m_height(height) {}
  constexpr long width() const { return m_width; }
  constexpr long height() const { return m_height; }
  ISize& setWidth(long width) {
    m_width = width;
    return *this;
  }
  ISize& setHeight(long height) {
    m_height = height;
    return *this;
  }
  friend constexpr bool operator==(ISize a, ISize b) {
    return a.m_width == b.m_width && a.m_height == b.m_height;
  }
  friend constexpr bool operator!=(ISize a, ISize b) { return !(a == b); }

 private:
  long m_width = 0;
  long m_height = 0;
};

/// A closed range of whole numbers, as a scroll bar's scrollable range.
class IRange {
 public:
  constexpr IRange() = default;
  constexpr IRange(long lower, long upper) : m_lower(lower), m_upper(upper) {}
  constexpr long lowerBound() const { return m_lower; }
  constexpr long upperBound() const { return m_upper; }
  friend constexpr bool operator==(IRange a, IRange b) {
    return a.m_lower == b.m_lower && a.m_upper == b.m_upper;
  }

 private:
  long m_lower = 0;
  long m_upper = 0;
};

/// The platform rectangle: left, bottom, right and top edges.
struct RECTL {
  long xLeft;
  long yBottom;
  long xRight;
  long yTop;
};

class IRectangle {
 public:
  constexpr IRectangle() = default;
  IRectangle(long left, long bottom, long right, long top);
  IRectangle(const IPoint& corner1, const IPoint& corner2);
  IRectangle(const IPoint& lowerLeft, const ISize& size);
  explicit IRectangle(const RECTL& rect);

  constexpr long left() const { return m_left; }
  constexpr long bottom() const { return m_bottom; }
  constexpr long right() const { return m_right; }
  constexpr long top() const { return m_top; }
  constexpr long minX() const { return m_left; }
  constexpr long minY() const { return m_bottom; }
  constexpr long maxX() const { return m_right; }
  constexpr long maxY() const { return m_top; }
  constexpr long width() const { return m_right - m_left; }
  constexpr long height() const { return m_top - m_bottom; }
  ISize size() const { return ISize(width(), height()); }
  IPoint bottomLeft() const { return IPoint(m_left, m_bottom); }
  IPoint minXMinY() const { return bottomLeft(); }
  IPoint topRight() const { return IPoint(m_right, m_top); }
  IPoint maxXMaxY() const { return topRight(); }
  IPoint center() const { return IPoint((m_left + m_right) / 2, (m_bottom + m_top) / 2); }
  RECTL asRECTL() const { return RECTL{m_left, m_bottom, m_right, m_top}; }

  bool isEmpty() const { return m_right <= m_left || m_top <= m_bottom; }
  bool contains(const IPoint& p) const;
  bool contains(const IRectangle& r) const;
  bool intersects(const IRectangle& r) const;

  IRectangle& moveBy(const IPoint& delta);
  IRectangle& moveTo(const IPoint& lowerLeft);
  IRectangle& sizeTo(const ISize& size);
  IRectangle& shrinkBy(const IPoint& amount);  ///< each edge moves inwards by x and y
  IRectangle movedBy(const IPoint& delta) const {
    IRectangle r(*this);
    return r.moveBy(delta);
  }
  IRectangle movedTo(const IPoint& lowerLeft) const {
    IRectangle r(*this);
    return r.moveTo(lowerLeft);
  }
  IRectangle sizedTo(const ISize& size) const {
    IRectangle r(*this);
    return r.sizeTo(size);
  }

  /// Intersection (empty rectangle at the origin when they do not meet) and
  /// the smallest rectangle holding both (an empty operand is ignored).
  IRectangle operator&(const IRectangle& r) const;
  IRectangle operator|(const IRectangle& r) const;
  IRectangle& operator&=(const IRectangle& r) { return *this = *this & r; }
  IRectangle& operator|=(const IRectangle& r) { return *this = *this | r; }
  friend bool operator==(const IRectangle& a, const IRectangle& b) {
    return a.m_left == b.m_left && a.m_bottom == b.m_bottom && a.m_right == b.m_right && a.m_top == b.m_top;
  }
  friend bool operator!=(const IRectangle& a, const IRectangle& b) { return !(a == b); }

 private:
  long m_left = 0;
  long m_bottom = 0;
  long m_right = 0;
  long m_top = 0;
};

std::ostream& operator<<(std::ostream& out, const IPoint& p);
std::ostream& operator<<(std::ostream& out, const ISize& s);
std::ostream& operator<<(std::ostream& out, const IRectangle& r);

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IPoint;
using zor::IRange;
using zor::IRectangle;
using zor::ISize;
using zor::RECTL;
using zor::operator<<;
#endif

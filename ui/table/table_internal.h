// Helpers shared by the table's source files: the argument block of the
// marshalled operations and the drawing of boxes as the table's geometry
// describes them. Internal to ZORUIL.
#pragma once

#include <algorithm>

#include "zor/ui/btable.h"

namespace zor::ui::detail {

// Fills the box between two corners with both corners included, so that a
// fill from (x, top) to (x + w + 4, bottom) meets the border line drawn at
// x + w + 4 and the box one pitch further on.
inline void fillBox(IGraphicContext& gc, const IPoint& a, const IPoint& b) {
  gc.fillRectangle(IRectangle(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()) + 1,
                              std::max(a.y(), b.y()) + 1));
}

inline void line(IGraphicContext& gc, const IColor& color, const IPoint& from, const IPoint& to) {
  gc.setPenColor(color).drawLine(from, to);
}

// Divisor of the row arithmetic: the row pitch, never below one pixel (a row
// height can be dragged or set to any value).
inline long rowPitch(long rowHeight) { return std::max(1L, rowHeight + 5); }

// A point size for a font from an exact pixel height: height / scale,
// truncated, never negative. The small addend absorbs the float error of
// height = size * scale (10 * 1.1 / 1.1 must give 10, not 9).
inline unsigned long pointSizeFor(float exactHeight, float scale) {
  if (scale <= 0.0f || exactHeight <= 0.0f) return 0;
  return static_cast<unsigned long>(exactHeight / scale + 1e-3f);
}
}  // namespace zor::ui::detail

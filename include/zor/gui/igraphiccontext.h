/// @file
/// IGraphicContext: drawing on a window or into an off-screen memory bitmap,
/// shared by every backend and drawn with Cairo.
///
/// Coordinates are the window's (or bitmap's): origin at the lower-left
/// corner, y upwards, one unit per pixel; the conversion to Cairo's y-down
/// space happens only in here. Drawing follows the platform's rules:
/// - lines cover the pixels of both end points (a line from (0,5) to (9,5)
///   colours the ten pixels x = 0..9 of row 5) and are drawn in the pen colour;
/// - fillRectangle fills a rectangle's pixels (left and bottom included, right
///   and top excluded) in the fill colour without an outline; drawRectangle and
///   drawPolygon fill, frame or both as the draw operation says;
/// - drawString draws UTF-8 text in the pen colour with the current font; the
///   point is the text's reference point as the alignment says (left, centre
///   or right; baseline, bottom, half or top of the font's line).
/// A clip region limits all drawing to a rectangle, inside whatever the
/// context itself is limited to (the invalid part of a window being painted,
/// or the window's visible part).
///
/// Three kinds: the context a paint event carries, IGraphicContext(window) for
/// drawing directly on a window outside a paint event, and
/// IGraphicContext(size) for a memory bitmap, copied to a window in one step
/// with copyBitmap. Contexts belong to the window's thread and are not copied.
#pragma once

#include <cstddef>
#include <memory>

#include "zor/gui/icolor.h"
#include "zor/gui/ifont.h"
#include "zor/gui/igeometry.h"

namespace zor {

class IWindow;

}  // namespace zor
namespace zor::gui::detail {
struct GraphicTarget;
}

namespace zor {

class IGraphicContext {
 public:
  enum DrawOperation { fill, frame, fillAndFrame };
  enum HorizontalAlignment { alignLeft, alignCenter, alignRight };
  enum VerticalAlignment { alignBaseline, alignBottom, alignHalf, alignTop };

  /// Draws directly on a window's visible part (nothing when it is hidden).
  explicit IGraphicContext(IWindow* window);
  /// A memory bitmap of this size, cleared to white.
  explicit IGraphicContext(const ISize& bitmapSize);
  explicit IGraphicContext(std::unique_ptr<zor::gui::detail::GraphicTarget> target);
  ~IGraphicContext();
  IGraphicContext(const IGraphicContext&) = delete;
  IGraphicContext& operator=(const IGraphicContext&) = delete;

  ISize size() const;  ///< of the window or bitmap

  IGraphicContext& setPenColor(const IColor& color) {
    m_pen = color;
    return *this;
  }
  IGraphicContext& setFillColor(const IColor& color) {
    m_fill = color;
    return *this;
  }
  IGraphicContext& setBackgroundColor(const IColor& color) {
    m_background = color;
    return *this;
  }
  IColor penColor() const { return m_pen; }
  IColor fillColor() const { return m_fill; }
  IColor backgroundColor() const { return m_background; }
  IGraphicContext& setDrawOperation(DrawOperation operation) {
    m_operation = operation;
    return *this;
  }
  DrawOperation drawOperation() const { return m_operation; }
  IGraphicContext& setFont(const IFont& font);
  const IFont& font() const { return m_font; }
  IGraphicContext& setTextAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical);
  HorizontalAlignment horizontalAlignment() const { return m_hAlign; }
  VerticalAlignment verticalAlignment() const { return m_vAlign; }

  IGraphicContext& drawLine(const IPoint& from, const IPoint& to);
  IGraphicContext& fillRectangle(const IRectangle& rect);
  IGraphicContext& drawRectangle(const IRectangle& rect);
  IGraphicContext& drawPolygon(const IPoint* points, std::size_t count);
  IGraphicContext& drawString(const char* text, const IPoint& at);

  IGraphicContext& setClipRegion(const IRectangle& rect);
  IGraphicContext& clearClipRegion();
  bool hasClipRegion() const { return m_hasClip; }
  IRectangle clipRegion() const { return m_clip; }

  /// Copies a whole memory bitmap so that its lower-left corner lands at `at`.
  IGraphicContext& copyBitmap(const IGraphicContext& bitmap, const IPoint& at = IPoint());
  /// The colour of one pixel (0xRRGGBB) of this context's surface.
  unsigned long pixel(const IPoint& point) const;

 private:
  void applyClip();
  void useColor(const IColor& color);
  void strokePixels(const IPoint& from, const IPoint& to);
  void fillPixels(const IRectangle& rect);
  double deviceX(double x) const;
  double deviceY(double y) const;

  std::unique_ptr<zor::gui::detail::GraphicTarget> m_target;
  IColor m_pen = IColor::black;
  IColor m_fill = IColor::white;
  IColor m_background = IColor::white;
  DrawOperation m_operation = frame;
  IFont m_font;
  bool m_fontSelected = false;
  HorizontalAlignment m_hAlign = alignLeft;
  VerticalAlignment m_vAlign = alignBaseline;
  bool m_hasClip = false;
  IRectangle m_clip;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IGraphicContext;
using zor::IWindow;
#endif

// IGraphicContext: the layer's drawing, on Cairo, in y-up window coordinates.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "graphic_target.h"
#include "text_layout.h"
#include "top_level.h"
#include "utf8.h"
#include "zor/gui/igraphiccontext.h"
#include "zor/iexception.h"

namespace zor::gui::detail {
// Draws lines, rectangles, polygons, text and bitmaps through Cairo, on a window's part of a
// surface or on a memory bitmap. An IGraphicContext owns a GraphicTarget, and deviceX() and
// deviceY() turn its y-up window coordinates into Cairo's y-down ones. Shapes and text set the pen
// or fill colour just before painting, while applyClip() combines the target's limit with the
// caller's clip rectangle. When a target tied to a living top-level window is destroyed, it
// reports its area through markUnpresented() before it releases its Cairo objects.
GraphicTarget::~GraphicTarget() {
  // topLevel is a plain pointer that does not keep its object alive, so the shared flag decides
  // whether it may still be used.
  if (topLevel && topLevelAlive && *topLevelAlive) {
    if (limit) {
      cairo_rectangle_int_t extents;
      // The extents are the bounding box of the region, so the reported area can be larger than
      // the limit itself when that consists of several rectangles.
      cairo_region_get_extents(limit, &extents);
      topLevel->markUnpresented(
          IRectangle(IPoint(extents.x, extents.y), ISize(extents.width, extents.height)));
    } else {
      topLevel->markUnpresented(IRectangle(IPoint(originX, originY), size));
    }
  }
  if (cr) cairo_destroy(cr);
  if (surface) cairo_surface_destroy(surface);
  if (limit) cairo_region_destroy(limit);
}

void addRegionPath(cairo_t* cr, const cairo_region_t* region, long surfaceHeight) {
  int n = cairo_region_num_rectangles(region);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    // Cairo wants the upper edge, so the height is subtracted as well: with a surface height of
    // 100, a rectangle at y 10 with height 20 starts at Cairo's y 70 and ends at 90.
    cairo_rectangle(cr, r.x, static_cast<double>(surfaceHeight - r.y - r.height), r.width, r.height);
  }
}

std::unique_ptr<GraphicTarget> surfaceTarget(cairo_surface_t* surface, long surfaceHeight,
                                             const IRectangle& windowRect, const cairo_region_t* limit) {
  auto target = std::make_unique<GraphicTarget>();
  // The target takes its own reference because its destructor gives one back; the caller's
  // reference is untouched.
  target->surface = cairo_surface_reference(surface);
  target->cr = cairo_create(surface);
  target->originX = windowRect.left();
  target->originY = windowRect.bottom();
  target->surfaceHeight = surfaceHeight;
  target->size = windowRect.size();
  target->limit = limit ? cairo_region_copy(limit) : nullptr;
  return target;
}
}  // namespace zor::gui::detail

namespace zor {

using zor::gui::detail::GraphicTarget;

namespace {
void prepare(cairo_t* cr) {
  // Without antialiasing a shape either sets a pixel to the full colour or leaves it alone. The
  // square caps lengthen a stroke by half the line width, here 0.5, at both ends.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
}
}  // namespace

IGraphicContext::IGraphicContext(std::unique_ptr<GraphicTarget> target) : m_target(std::move(target)) {
  prepare(m_target->cr);
  // The limit is plain data until it is made Cairo's clip, so this has to happen before anything
  // is drawn.
  applyClip();
}

IGraphicContext::IGraphicContext(IWindow* window) : IGraphicContext(zor::gui::detail::windowTarget(window)) {}

IGraphicContext::IGraphicContext(const ISize& bitmapSize) {
  // A width or height below 1 is raised to 1, so size() can be larger than the size asked for.
  long width = std::max(1L, bitmapSize.width());
  long height = std::max(1L, bitmapSize.height());
  m_target = std::make_unique<GraphicTarget>();
  m_target->surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
  // Cairo reports failure through the status and not through a null pointer. When this throws,
  // m_target is already a complete member, so its destructor still releases the surface.
  if (cairo_surface_status(m_target->surface) != CAIRO_STATUS_SUCCESS)
    throw IException("IGraphicContext: cannot create the memory bitmap");
  m_target->cr = cairo_create(m_target->surface);
  m_target->surfaceHeight = height;
  m_target->size = ISize(width, height);
  prepare(m_target->cr);
  // A new image surface starts zeroed, which is black in this format, so it is painted white.
  cairo_set_source_rgb(m_target->cr, 1, 1, 1);
  cairo_paint(m_target->cr);
}

IGraphicContext::~IGraphicContext() = default;

ISize IGraphicContext::size() const { return m_target->size; }

double IGraphicContext::deviceX(double x) const { return static_cast<double>(m_target->originX) + x; }

double IGraphicContext::deviceY(double y) const {
  // With a surface height of 100 and originY 20, y 5 maps to 75. That is an edge between pixel
  // rows; the pixel at y 5 lies above it, in row 74.
  return static_cast<double>(m_target->surfaceHeight - m_target->originY) - y;
}

void IGraphicContext::useColor(const IColor& color) {
  cairo_set_source_rgb(m_target->cr, color.redMix() / 255.0, color.greenMix() / 255.0,
                       color.blueMix() / 255.0);
}

void IGraphicContext::applyClip() {
  cairo_t* cr = m_target->cr;
  // cairo_clip() can only narrow the current clip, so a wider or removed clip rectangle takes
  // effect only after a reset. The limit must then be applied again, or drawing could leave the
  // permitted region.
  cairo_reset_clip(cr);
  if (m_target->limit) {
    zor::gui::detail::addRegionPath(cr, m_target->limit, m_target->surfaceHeight);
    cairo_clip(cr);
  }
  // This clip is intersected with the limit. The separate flag tells an empty clip rectangle,
  // which hides all drawing, from no clip rectangle.
  if (m_hasClip) {
    cairo_rectangle(cr, deviceX(static_cast<double>(m_clip.left())),
                    deviceY(static_cast<double>(m_clip.top())), static_cast<double>(m_clip.width()),
                    static_cast<double>(m_clip.height()));
    cairo_clip(cr);
  }
}

IGraphicContext& IGraphicContext::setClipRegion(const IRectangle& rect) {
  m_hasClip = true;
  m_clip = rect;
  applyClip();
  return *this;
}

IGraphicContext& IGraphicContext::clearClipRegion() {
  m_hasClip = false;
  m_clip = IRectangle();
  applyClip();
  return *this;
}

IGraphicContext& IGraphicContext::setFont(const IFont& font) {
  if (!m_fontSelected || !(font == m_font)) {
    m_font = font;
    m_fontSelected = true;
  }
  return *this;
}

IGraphicContext& IGraphicContext::setTextAlignment(HorizontalAlignment horizontal,
                                                   VerticalAlignment vertical) {
  m_hAlign = horizontal;
  m_vAlign = vertical;
  return *this;
}

void IGraphicContext::fillPixels(const IRectangle& rect) {
  if (rect.isEmpty()) return;
  cairo_rectangle(m_target->cr, deviceX(static_cast<double>(rect.left())),
                  deviceY(static_cast<double>(rect.top())), static_cast<double>(rect.width()),
                  static_cast<double>(rect.height()));
  cairo_fill(m_target->cr);
}

void IGraphicContext::strokePixels(const IPoint& from, const IPoint& to) {
  // The + 1 brings the end point into the half-open rectangle: (2,5) to (6,5) fills 5 pixels, and
  // two equal points fill one.
  if (from.x() == to.x() || from.y() == to.y()) {
    // Axis-parallel: exactly the pixels between both end points.
    fillPixels(IRectangle(std::min(from.x(), to.x()), std::min(from.y(), to.y()),
                          std::max(from.x(), to.x()) + 1, std::max(from.y(), to.y()) + 1));
    return;
  }
  cairo_t* cr = m_target->cr;
  // Adding 0.5 aims at the centre of the pixel instead of its lower-left corner.
  cairo_move_to(cr, deviceX(static_cast<double>(from.x()) + 0.5),
                deviceY(static_cast<double>(from.y()) + 0.5));
  cairo_line_to(cr, deviceX(static_cast<double>(to.x()) + 0.5), deviceY(static_cast<double>(to.y()) + 0.5));
  cairo_stroke(cr);
}

IGraphicContext& IGraphicContext::drawLine(const IPoint& from, const IPoint& to) {
  useColor(m_pen);
  strokePixels(from, to);
  return *this;
}

IGraphicContext& IGraphicContext::fillRectangle(const IRectangle& rect) {
  useColor(m_fill);
  fillPixels(rect);
  return *this;
}

IGraphicContext& IGraphicContext::drawRectangle(const IRectangle& rect) {
  if (rect.isEmpty()) return *this;
  // The filling comes first because it covers the whole rectangle, including the pixels of the
  // frame drawn next.
  if (m_operation != frame) fillRectangle(rect);
  if (m_operation != fill) {
    IPoint ll = rect.bottomLeft();
    // Right and top are exclusive, so the frame runs through the last pixels inside: for
    // (0,0)-(10,5) the upper-right one is (9,4).
    IPoint ur(rect.right() - 1, rect.top() - 1);
    drawLine(ll, IPoint(ur.x(), ll.y()));
    drawLine(IPoint(ur.x(), ll.y()), ur);
    drawLine(ur, IPoint(ll.x(), ur.y()));
    drawLine(IPoint(ll.x(), ur.y()), ll);
  }
  return *this;
}

IGraphicContext& IGraphicContext::drawPolygon(const IPoint* points, std::size_t count) {
  if (points == nullptr || count < 2) return *this;
  cairo_t* cr = m_target->cr;
  // Two points enclose no area, so they are never filled, but they still get their line unless the
  // operation is fill.
  if (m_operation != frame && count >= 3) {
    // Starting a new path drops leftover points; the first cairo_line_to() then acts as a move
    // because there is no current point.
    cairo_new_path(cr);
    for (std::size_t i = 0; i < count; ++i)
      cairo_line_to(cr, deviceX(static_cast<double>(points[i].x()) + 0.5),
                    deviceY(static_cast<double>(points[i].y()) + 0.5));
    cairo_close_path(cr);
    useColor(m_fill);
    cairo_fill(cr);
  }
  if (m_operation != fill) {
    // The modulo closes the outline: with 4 points the last line runs from point 3 back to point
    // 0.
    for (std::size_t i = 0; i < count; ++i) drawLine(points[i], points[(i + 1) % count]);
  }
  return *this;
}

IGraphicContext& IGraphicContext::drawString(const char* text, const IPoint& at) {
  std::string valid = zor::gui::detail::validUtf8(text);
  if (valid.empty()) return *this;
  if (!m_fontSelected) setFont(m_font);
  cairo_t* cr = m_target->cr;
  double x = static_cast<double>(at.x());
  double baseline = static_cast<double>(at.y());
  PangoLayout* layout = zor::gui::detail::textLayout(m_font, valid);
  double width = 0;
  // The layout is measured only when alignment or a drawn line needs the width; otherwise width
  // stays 0 and is not used for placing the text.
  if (m_hAlign != alignLeft || m_font.isUnderscore() || m_font.isStrikeout()) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    width = static_cast<double>(logical.width) / PANGO_SCALE;
  }
  if (m_hAlign == alignCenter) x -= std::floor(width / 2);
  if (m_hAlign == alignRight) x -= std::round(width);
  // at.y() becomes the baseline by moving it up from the text's bottom or down from its top. For
  // alignHalf with ascent 12 and descent 4 it drops by 4, so the text reaches 8 above and 8 below
  // the point.
  if (m_vAlign != alignBaseline) {
    zor::gui::detail::FontMetrics fm = zor::gui::detail::fontMetrics(m_font);
    double ascent = std::ceil(fm.ascent);
    double descent = std::ceil(fm.descent);
    if (m_vAlign == alignBottom) baseline += descent;
    if (m_vAlign == alignTop) baseline -= ascent;
    if (m_vAlign == alignHalf) baseline -= std::floor((ascent - descent) / 2);
  }
  useColor(m_pen);
  // Pango places a layout by its upper-left corner, so the distance from there to the baseline,
  // converted from Pango units, is taken off in Cairo's y-down direction.
  cairo_move_to(cr, deviceX(x),
                deviceY(baseline) - static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE);
  pango_cairo_show_layout(cr, layout);
  long left = std::lround(x);
  // right is the last pixel and not the edge after it: left 10 and width 20 give 29. Even a zero
  // width leaves a line of one pixel.
  long right = left + std::max(1L, std::lround(width)) - 1;
  if (m_font.isUnderscore()) {
    long y = std::lround(baseline) - 2;
    strokePixels(IPoint(left, y), IPoint(right, y));
  }
  if (m_font.isStrikeout()) {
    // The integer division puts the line a third of the point size above the baseline, for example
    // 3 pixels for 10 points.
    long y = std::lround(baseline) + static_cast<long>(m_font.pointSize()) / 3;
    strokePixels(IPoint(left, y), IPoint(right, y));
  }
  return *this;
}

IGraphicContext& IGraphicContext::copyBitmap(const IGraphicContext& bitmap, const IPoint& at) {
  cairo_t* cr = m_target->cr;
  // Drawing still pending on the source must reach its surface before it is read.
  cairo_surface_flush(bitmap.m_target->surface);
  double x = deviceX(static_cast<double>(at.x()));
  // at is the lower-left corner of the copy, while Cairo positions a surface by its upper-left
  // one, hence the added height.
  double y = deviceY(static_cast<double>(at.y() + bitmap.size().height()));
  // Saving and restoring keeps the changed source and operator from affecting later drawing. The
  // clip in force still applies to the copy.
  cairo_save(cr);
  cairo_set_source_surface(cr, bitmap.m_target->surface, x, y);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, x, y, static_cast<double>(bitmap.size().width()),
                  static_cast<double>(bitmap.size().height()));
  cairo_fill(cr);
  cairo_restore(cr);
  return *this;
}

unsigned long IGraphicContext::pixel(const IPoint& point) const {
  cairo_surface_t* surface = m_target->surface;
  cairo_surface_flush(surface);
  long x = m_target->originX + point.x();
  // Here a pixel row is needed and not an edge, hence the - 1: surface height 100, originY 20 and
  // y 5 give row 74.
  long y = m_target->surfaceHeight - 1 - (m_target->originY + point.y());
  // The check is against the whole surface, not the window's size or clip. The value returned for
  // a point outside cannot be mistaken for a colour, since real results are masked to 24 bits.
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
      y >= cairo_image_surface_get_height(surface))
    return 0xFFFFFFFFUL;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The stride is in bytes and may include padding, so the row is found on the byte pointer before
  // the cast to 32-bit pixels.
  const auto* row =
      reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface));
  return row[x] & 0xFFFFFFUL;
}

}  // namespace zor

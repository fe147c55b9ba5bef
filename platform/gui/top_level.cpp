// TopLevel: the composed image of a top-level window and its regions.
#include "top_level.h"

#include "zor/gui/iwindow.h"

namespace zor::gui::detail {
// Holds a top-level window's image and collects the areas that are to be painted or to be shown.
// The constructor creates both regions empty and no image; resize must supply a size first, since
// invalidate and markUnpresented clip to it and add nothing while it is 0 by 0.
TopLevel::TopLevel(IWindow* w)
    : window(w), dirty(cairo_region_create()), unpresented(cairo_region_create()) {}

TopLevel::~TopLevel() {
  if (surface) cairo_surface_destroy(surface);
  cairo_region_destroy(dirty);
  cairo_region_destroy(unpresented);
}

void TopLevel::resize(long newWidth, long newHeight) {
  if (newWidth == width && newHeight == height && surface) return;
  if (surface) cairo_surface_destroy(surface);
  surface = nullptr;
  width = newWidth;
  height = newHeight;
  cairo_region_destroy(dirty);
  dirty = cairo_region_create();
  // An empty window keeps a null surface and an empty dirty region, so needsPaint stays false.
  if (width <= 0 || height <= 0) return;
  surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
  invalidate(IRectangle(0, 0, width, height));
}

void TopLevel::invalidate(const IRectangle& area) {
  // Clipped to the image: in one of 100 by 80, the area from (90, 70) to (120, 100) adds only 10
  // by 10.
  IRectangle r = area & IRectangle(0, 0, width, height);
  if (r.isEmpty()) return;
  cairo_rectangle_int_t rect{static_cast<int>(r.left()), static_cast<int>(r.bottom()),
                             static_cast<int>(r.width()), static_cast<int>(r.height())};
  cairo_region_union_rectangle(dirty, &rect);
}

void TopLevel::markUnpresented(const IRectangle& area) {
  IRectangle r = area & IRectangle(0, 0, width, height);
  if (r.isEmpty()) return;
  cairo_rectangle_int_t rect{static_cast<int>(r.left()), static_cast<int>(r.bottom()),
                             static_cast<int>(r.width()), static_cast<int>(r.height())};
  cairo_region_union_rectangle(unpresented, &rect);
}
}  // namespace zor::gui::detail

// Painting of the window tree: invalidation, the paint pass over a top-level
// window, visible regions, direct drawing and scrolling of pixels.
#include <cairo.h>

#include <cstring>

#include "backend.h"
#include "graphic_target.h"
#include "thread_loop.h"
#include "top_level.h"
#include "zor/gui/igraphiccontext.h"
#include "zor/gui/iwindow.h"

namespace zor {

using zor::gui::detail::ThreadLoop;
using zor::gui::detail::TopLevel;

namespace {
// Turns invalidated rectangles into wmPaint events and moves pixels for scrolling. refresh and
// invalidateInParent add areas to the top level's dirty region; paintTopLevel takes that region
// over and paintTree walks the windows with it, sending a paint event to those whose visible
// region meets it. What was painted then joins the unpresented region. Regions are kept in
// top-level coordinates counted from the bottom left, so scroll has to turn y over before it
// touches pixel rows.
cairo_rectangle_int_t toCairo(const IRectangle& r) {
  return cairo_rectangle_int_t{static_cast<int>(r.left()), static_cast<int>(r.bottom()),
                               static_cast<int>(r.width()), static_cast<int>(r.height())};
}

IRectangle fromCairo(const cairo_rectangle_int_t& r) {
  return IRectangle(IPoint(r.x, r.y), ISize(r.width, r.height));
}

void subtract(cairo_region_t* region, const IRectangle& r) {
  if (r.isEmpty()) return;
  cairo_rectangle_int_t rect = toCairo(r);
  cairo_region_subtract_rectangle(region, &rect);
}

void paintTree(TopLevel& topLevel, IWindow* window, const cairo_region_t* dirty) {
  if (!window->isValid() || !window->isVisible()) return;
  // A paint handler may destroy this window, so the token is taken before the event goes out and
  // is asked before the window is touched again.
  std::shared_ptr<bool> alive = window->aliveToken();
  cairo_region_t* region = zor::gui::detail::visibleRegion(window);
  cairo_region_intersect(region, const_cast<cairo_region_t*>(dirty));
  if (!cairo_region_is_empty(region)) {
    IRectangle windowRect = window->rectInTopLevel();
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(region, &extents);
    // The handler gets the bounding box of the region in the window's own coordinates: with the
    // window at (100, 50), a box at (110, 60) becomes (10, 10). The box may cover more than the
    // region itself, which goes to the target separately.
    IRectangle invalid = fromCairo(extents).movedBy(-windowRect.bottomLeft());
    IGraphicContext gc(
        zor::gui::detail::surfaceTarget(topLevel.surface, topLevel.height, windowRect, region));
    IEvent event(window, wmPaint, &gc, &invalid);
    window->loop().dispatchSafely(window, event);
  }
  cairo_region_destroy(region);
  if (!*alive || !window->isValid()) return;
  std::vector<IWindow*> children = window->children();
  std::vector<std::shared_ptr<bool>> tokens;
  // Painting one child can destroy another, so the tokens are collected before the first child is
  // painted.
  for (IWindow* child : children) tokens.push_back(child->aliveToken());
  // Runs from the last child to the first, the reverse of the stacking order that visibleRegion
  // assumes. Parents are painted before their children.
  for (std::size_t i = children.size(); i-- > 0;)
    if (*tokens[i]) paintTree(topLevel, children[i], dirty);
}
}  // namespace

}  // namespace zor

namespace zor::gui::detail {
// Works by subtraction: the window's rectangle, cut to its ancestors, less its visible children
// and whatever lies above it. The caller owns the returned region and must destroy it, even when
// it is empty.
cairo_region_t* visibleRegion(const IWindow* window) {
  if (!window->isVisible() || window->topLevelWindow() == nullptr) return cairo_region_create();
  IRectangle own = window->rectInTopLevel();
  IRectangle bounds = own;
  for (const IWindow* w = window; !w->isTopLevel(); w = w->parent()) bounds &= w->parent()->rectInTopLevel();
  cairo_rectangle_int_t start = toCairo(bounds);
  cairo_region_t* region = cairo_region_create_rectangle(&start);
  for (IWindow* child : window->children())
    if (child->isVisible()) subtract(region, child->rectInTopLevel());
  // Earlier siblings lie on top. With children A, B, C, the region of B loses A but not C. The
  // same is done at each ancestor level, because a window above the parent covers its children
  // too.
  for (const IWindow* w = window; !w->isTopLevel(); w = w->parent()) {
    for (IWindow* sibling : w->parent()->children()) {
      if (sibling == w) break;
      if (sibling->isVisible()) subtract(region, sibling->rectInTopLevel());
    }
  }
  return region;
}

bool paintTopLevel(TopLevel& topLevel) {
  if (!topLevel.surface || cairo_region_is_empty(topLevel.dirty)) return false;
  cairo_region_t* dirty = topLevel.dirty;
  // A fresh region is put in place before painting starts, so that areas invalidated by a paint
  // handler wait for the next pass instead of being lost when the old region is destroyed.
  topLevel.dirty = cairo_region_create();
  // A hidden top level still uses up its dirty region, and the answer is still true, but nothing
  // is painted or marked for presenting.
  if (topLevel.window->isVisible()) {
    paintTree(topLevel, topLevel.window, dirty);
    cairo_surface_flush(topLevel.surface);
    cairo_region_union(topLevel.unpresented, dirty);
  }
  cairo_region_destroy(dirty);
  return true;
}

std::unique_ptr<GraphicTarget> windowTarget(IWindow* window) {
  IWindow* top = window ? window->topLevelWindow() : nullptr;
  TopLevel* data = top ? top->topLevelData() : nullptr;
  if (data == nullptr || data->surface == nullptr) {
    // Nothing to draw on: a tiny bitmap that nobody sees.
    auto target = std::make_unique<GraphicTarget>();
    target->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    target->cr = cairo_create(target->surface);
    target->surfaceHeight = 1;
    target->size = window ? window->size() : ISize();
    target->limit = cairo_region_create();
    return target;
  }
  cairo_region_t* region = visibleRegion(window);
  auto target = surfaceTarget(data->surface, data->height, window->rectInTopLevel(), region);
  // The target outlives this region, so surfaceTarget must have taken what it needs by now.
  cairo_region_destroy(region);
  target->topLevel = data;
  // The target holds a plain pointer to the top level's data; the token goes with it to tell
  // whether that window still exists.
  target->topLevelAlive = top->aliveToken();
  return target;
}
}  // namespace zor::gui::detail

namespace zor {

void IWindow::invalidateInParent() {
  IWindow* top = topLevelWindow();
  if (top == nullptr || top->topLevelData() == nullptr) return;
  top->topLevelData()->invalidate(rectInTopLevel());
}

IWindow& IWindow::refresh(RefreshType type) {
  return refresh(IRectangle(IPoint(), m_rect.size()), type == paintAllImmediate);
}

IWindow& IWindow::refresh(const IRectangle& area, bool immediate) {
  if (!m_valid || m_isDesktop) return *this;
  if (!isOwnerThread()) {
    // The handle travels to the owner thread, not the window pointer: the window may be gone when
    // the loop gets there, and then findWindow gives null and the request lapses.
    std::uint64_t handle = m_handle;
    ThreadLoop* loop = m_loop.get();
    m_loop->runLater([loop, handle, area, immediate] {
      if (IWindow* w = loop->findWindow(handle)) w->refresh(area, immediate);
    });
    return *this;
  }
  IWindow* top = topLevelWindow();
  if (top == nullptr || top->topLevelData() == nullptr) return *this;
  IRectangle own = rectInTopLevel();
  // The area is cut to the window first, then moved to top-level coordinates. For an 80 by 40
  // window at (100, 50), the area (70, 30)-(90, 50) becomes (70, 30)-(80, 40) and then (170,
  // 80)-(180, 90).
  top->topLevelData()->invalidate((area & IRectangle(IPoint(), m_rect.size())).movedBy(own.bottomLeft()));
  if (immediate) m_loop->paintAll();
  return *this;
}

IWindow& IWindow::scroll(long horizontal, long vertical, const IRectangle& area) {
  if (!isVisible()) return *this;
  IWindow* top = topLevelWindow();
  TopLevel* data = top ? top->topLevelData() : nullptr;
  if (data == nullptr || data->surface == nullptr) return *this;
  IRectangle own = rectInTopLevel();
  IRectangle abs = (area & IRectangle(IPoint(), m_rect.size())).movedBy(own.bottomLeft());
  if (abs.isEmpty() || (horizontal == 0 && vertical == 0)) return *this;

  // Pixels are moved only when the whole area shows and is up to date;
  // otherwise the area is simply painted again.
  cairo_region_t* visible = zor::gui::detail::visibleRegion(this);
  cairo_rectangle_int_t absRect = toCairo(abs);
  // A covered part would hold another window's pixels, and a dirty part would carry outdated
  // pixels to a place not marked dirty.
  bool whole = cairo_region_contains_rectangle(visible, &absRect) == CAIRO_REGION_OVERLAP_IN &&
               cairo_region_contains_rectangle(data->dirty, &absRect) == CAIRO_REGION_OVERLAP_OUT;
  cairo_region_destroy(visible);
  // Keeps just the pixels that land inside the area again. Scrolling (0, 0)-(100, 50) up by 10
  // gives the source (0, 0)-(100, 40), the target (0, 10)-(100, 50) and an uncovered strip of
  // height 10 at the bottom.
  IRectangle source = abs & abs.movedBy(IPoint(-horizontal, -vertical));
  if (!whole || source.isEmpty()) {
    data->invalidate(abs);
    return *this;
  }
  IRectangle target = source.movedBy(IPoint(horizontal, vertical));
  cairo_surface_flush(data->surface);
  unsigned char* pixels = cairo_image_surface_get_data(data->surface);
  int stride = cairo_image_surface_get_stride(data->surface);
  long rows = source.height();
  long sourceRow = data->height - source.top();  // device row of the source's top line
  long targetRow = data->height - target.top();
  std::size_t bytes = static_cast<std::size_t>(source.width()) * 4;
  auto copyRow = [&](long i) {
    std::memmove(pixels + (targetRow + i) * stride + target.left() * 4,
                 pixels + (sourceRow + i) * stride + source.left() * 4, bytes);
  };
  // Source and target may overlap, so rows are copied in the order that reads each one before it
  // is overwritten. With a surface height of 200, the example above copies from row 160 to row
  // 150, top row first. A purely horizontal scroll overlaps within a row, which memmove handles.
  if (targetRow < sourceRow) {
    for (long i = 0; i < rows; ++i) copyRow(i);
  } else {
    for (long i = rows; i-- > 0;) copyRow(i);
  }
  cairo_surface_mark_dirty(data->surface);
  cairo_region_t* uncovered = cairo_region_create_rectangle(&absRect);
  subtract(uncovered, target);
  cairo_region_union(data->dirty, uncovered);
  cairo_region_destroy(uncovered);
  // The moved pixels have changed on the surface without a paint pass, so the area is marked for
  // presenting here.
  data->markUnpresented(abs);
  return *this;
}

}  // namespace zor

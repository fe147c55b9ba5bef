// GraphicTarget: what an IGraphicContext draws on: a Cairo image surface (a
// top-level window's composed image or a memory bitmap), where the window
// sits on it and the region drawing is limited to. Internal.
//
// Coordinates of the surface are kept y-up like the windows': a surface
// point (x, y) is Cairo's (x, surfaceHeight - y).
#pragma once

#include <cairo.h>

#include <memory>

#include "zor/gui/igeometry.h"

namespace zor {

class IWindow;

}  // namespace zor

namespace zor::gui::detail {
struct TopLevel;

struct GraphicTarget {
  GraphicTarget() = default;
  GraphicTarget(const GraphicTarget&) = delete;
  GraphicTarget& operator=(const GraphicTarget&) = delete;
  ~GraphicTarget();

  cairo_surface_t* surface = nullptr;  // one reference held
  cairo_t* cr = nullptr;
  long originX = 0;  // the window's lower-left corner on the surface
  long originY = 0;
  long surfaceHeight = 0;
  ISize size;                       // of the window or bitmap
  cairo_region_t* limit = nullptr;  // surface coordinates; null: no limit
  // Direct drawing on a window: the area drawn is shown when the context ends.
  TopLevel* topLevel = nullptr;
  std::shared_ptr<bool> topLevelAlive;
};

// Adds a region (surface coordinates, y-up) to the Cairo path as rectangles.
void addRegionPath(cairo_t* cr, const cairo_region_t* region, long surfaceHeight);
// A target for drawing directly on a window, limited to its visible part.
std::unique_ptr<GraphicTarget> windowTarget(IWindow* window);
// A target on a top-level surface for a window, limited to `limit`
// (surface coordinates; the target takes its own copy).
std::unique_ptr<GraphicTarget> surfaceTarget(cairo_surface_t* surface, long surfaceHeight,
                                             const IRectangle& windowRect, const cairo_region_t* limit);
}  // namespace zor::gui::detail

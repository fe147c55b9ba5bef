// TopLevel: the data of a top-level window: its composed image, the region
// still to paint, the region painted but not yet shown, its native window
// and its mouse state. Owned by the top-level IWindow; used on its thread.
#pragma once

#include <cairo.h>

#include <chrono>
#include <memory>

#include "zor/gui/igeometry.h"

namespace zor {

class IWindow;

}  // namespace zor

namespace zor::gui::detail {
struct TopLevel {
  explicit TopLevel(IWindow* window);
  TopLevel(const TopLevel&) = delete;
  TopLevel& operator=(const TopLevel&) = delete;
  ~TopLevel();

  // A new image of this size; everything becomes invalid.
  void resize(long width, long height);
  void invalidate(const IRectangle& area);  // surface coordinates
  void markUnpresented(const IRectangle& area);
  bool needsPaint() const { return !cairo_region_is_empty(dirty); }

  IWindow* window;
  cairo_surface_t* surface = nullptr;
  long width = 0;
  long height = 0;
  cairo_region_t* dirty;
  cairo_region_t* unpresented;
  unsigned long native = 0;  // the backend's window
  bool nativeVisible = false;
  bool modal = false;
  // While the layer follows a geometry the display reports: the backend
  // asks for no change back (a request per report would never settle).
  bool followingNative = false;

  // Mouse: the window that got the first button press keeps the pointer
  // until every button is up.
  IWindow* pressTarget = nullptr;
  std::shared_ptr<bool> pressAlive;
  unsigned buttonsDown = 0;
  IPoint pressPoint;
  bool movedSincePress = false;
  // The last press, for telling a double click (same button and window,
  // close in time and place); button 0 after a double click.
  int lastClickButton = 0;
  IWindow* lastClickTarget = nullptr;
  std::shared_ptr<bool> lastClickAlive;
  std::chrono::steady_clock::time_point lastClickTime;
  IPoint lastClickPoint;
};

// Paints what is invalid in a top-level window; returns whether it did.
bool paintTopLevel(TopLevel& topLevel);
// The part of a window that shows (surface coordinates of its top-level):
// its rectangle within its ancestors, without its children and without the
// windows in front of it or of its ancestors. The caller destroys it.
cairo_region_t* visibleRegion(const IWindow* window);
}  // namespace zor::gui::detail

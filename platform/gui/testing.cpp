// Automation for tests and scripts: backend choice, running the loop,
// reading the screen and synthesised input.
#include <cairo.h>

#include <chrono>
#include <functional>

#include "backend.h"
#include "input.h"
#include "thread_loop.h"
#include "top_level.h"
#include "zor/gui/ieventloop.h"
#include "zor/gui/iwindow.h"
#include "zor/gui_testing.h"

namespace zor {

using zor::gui::detail::ThreadLoop;

}  // namespace zor

namespace zor::gui {
namespace {
// Runs input on the window's thread: now when called there, else queued.
void onWindowThread(IWindow* window, std::function<void(IWindow*)> input) {
  if (window == nullptr) return;
  ThreadLoop& loop = window->loop();
  if (loop.isOwnerThread()) {
    if (window->isValid()) input(window);
    return;
  }
  // The queued work carries the handle, not the pointer, because the window may be gone by the
  // time it runs. findWindow then returns null and the input is dropped.
  std::uint64_t handle = window->handle();
  ThreadLoop* target = &loop;
  loop.runLater([target, handle, input] {
    if (IWindow* w = target->findWindow(handle)) input(w);
  });
}

unsigned long keys(bool shift, bool ctrl) { return (shift ? ksShift : 0UL) | (ctrl ? ksCtrl : 0UL); }

void button(IWindow* window, const IPoint& point, int which, bool down, unsigned long state) {
  onWindowThread(window, [point, which, down, state](IWindow* w) {
    // Checked when the input is delivered, not when it was requested. The event enters at the
    // top-level window, with the point mapped into its coordinates.
    if (!w->isVisible()) return;
    IWindow* top = w->topLevelWindow();
    detail::deliverMouseButton(top, IWindow::mapPoint(point, w, top), which, down, state);
  });
}

// The window's pixels as the screen has them; null when it does not show.
cairo_surface_t* capture(IWindow* window) {
  if (window == nullptr || !window->isVisible() || !window->loop().isOwnerThread()) return nullptr;
  // Outstanding painting is done first, so the surface is up to date when it is copied.
  window->loop().paintAll();
  IWindow* top = window->topLevelWindow();
  detail::TopLevel* data = top ? top->topLevelData() : nullptr;
  if (data == nullptr || data->surface == nullptr) return nullptr;
  IRectangle r = window->rectInTopLevel();
  if (r.isEmpty()) return nullptr;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(r.width()),
                                                    static_cast<int>(r.height()));
  cairo_t* cr = cairo_create(out);
  // Black shows wherever the window reaches beyond the top-level surface.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  // Cairo counts y downward from the top, while window rectangles count upward. For a surface 400
  // high and a window with left 50 and top 300 the source is shifted by (-50, -100), which brings
  // the window's upper-left pixel to the origin. The caller must destroy the returned surface.
  cairo_set_source_surface(cr, data->surface, static_cast<double>(-r.left()),
                           static_cast<double>(-(data->height - r.top())));
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(out);
  return out;
}
}  // namespace

void useHeadless(int screenWidth, int screenHeight) { detail::forceHeadless(screenWidth, screenHeight); }

// Returns true once nothing is left to do or a quit was seen, false when the time ran out. The
// deadline is checked after a round, so even 0 milliseconds handles one round.
bool processEvents(int maxMilliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMilliseconds);
  return ThreadLoop::current().processPending(deadline);
}

bool savePng(IWindow* window, const char* path) {
  cairo_surface_t* image = capture(window);
  if (image == nullptr || path == nullptr) {
    if (image) cairo_surface_destroy(image);
    return false;
  }
  bool ok = cairo_surface_write_to_png(image, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);
  return ok;
}

// Failure gives 0xFFFFFFFF, which no pixel can equal because colours are masked to 24 bits. Like
// capture, it works on the window's own thread.
unsigned long pixelAt(IWindow* window, const IPoint& point) {
  if (window == nullptr || !IRectangle(IPoint(), window->size()).contains(point)) return 0xFFFFFFFFUL;
  cairo_surface_t* image = capture(window);
  if (image == nullptr) return 0xFFFFFFFFUL;
  const unsigned char* data = cairo_image_surface_get_data(image);
  // Image rows run from the top: in a window 100 high, y 0 is row 99. The stride is in bytes, so
  // it is applied before the cast to 32-bit pixels.
  long row = window->size().height() - 1 - point.y();
  const auto* pixels =
      reinterpret_cast<const std::uint32_t*>(data + row * cairo_image_surface_get_stride(image));
  // The top byte of an RGB24 pixel is unused and its content undefined, so it is masked off.
  unsigned long colour = pixels[point.x()] & 0xFFFFFFUL;
  cairo_surface_destroy(image);
  return colour;
}

void mousePress(IWindow* window, const IPoint& point, int which, bool shift, bool ctrl) {
  button(window, point, which, true, keys(shift, ctrl));
}

void mouseRelease(IWindow* window, const IPoint& point, int which, bool shift, bool ctrl) {
  button(window, point, which, false, keys(shift, ctrl));
}

void mouseClick(IWindow* window, const IPoint& point, int which, bool shift, bool ctrl) {
  mousePress(window, point, which, shift, ctrl);
  // Off the window's thread, press and release are queued as two separate pieces of work, in this
  // order.
  mouseRelease(window, point, which, shift, ctrl);
}

void mouseMove(IWindow* window, const IPoint& point) {
  onWindowThread(window, [point](IWindow* w) {
    if (!w->isVisible()) return;
    IWindow* top = w->topLevelWindow();
    detail::deliverMouseMove(top, IWindow::mapPoint(point, w, top), 0);
  });
}

void keyPress(IWindow* window, int key, bool shift, bool ctrl) {
  unsigned long state = keys(shift, ctrl);
  // Goes to the given window itself and, unlike the mouse functions, without a visibility test
  // here.
  onWindowThread(window, [key, state](IWindow* w) { detail::deliverKey(w, key, state); });
}

void run() { ThreadLoop::current().run(); }
void quit() { ThreadLoop::current().quit(); }
bool isX11Backend() { return detail::backendKind() == detail::BackendKind::x11; }
}  // namespace zor::gui

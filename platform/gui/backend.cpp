// Choosing the backend, and the headless backend.
#include "backend.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "top_level.h"
#include "zor/iexception.h"

namespace zor::gui::detail {
namespace {
// Guards g_kind and g_screen. The pointer's position and shape are atomics and need no lock.
std::mutex g_mutex;
BackendKind g_kind = BackendKind::unset;
ISize g_screen(1280, 1024);
std::atomic<long> g_pointerX{0};
std::atomic<long> g_pointerY{0};
std::atomic<int> g_pointerShape{ISystemPointerHandle::arrow};
std::thread::id g_gtkThread;

class HeadlessBackend : public Backend {
 public:
  void attach(TopLevel&) override {}
  void detach(TopLevel&) override {}
  void geometryChanged(TopLevel&, const IRectangle&) override {}
  void visibilityChanged(TopLevel&, bool) override {}
  void titleChanged(TopLevel&, const char*) override {}
  void raise(TopLevel&) override {}
  void present(TopLevel&, const IRectangle&) override {}
  void setPointerShape(ISystemPointerHandle::Identifier shape) override { recordPointerShape(shape); }
  IPoint pointerPosition() override { return IPoint(g_pointerX.load(), g_pointerY.load()); }
  // The position lives in globals, so headless backends on different threads all report the same
  // pointer.
  void movePointer(const IPoint& desktopPoint) override {
    g_pointerX.store(desktopPoint.x());
    g_pointerY.store(desktopPoint.y());
  }
};
}  // namespace

BackendKind backendKind() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The first caller decides for the whole process; later changes to the environment have no
  // effect.
  if (g_kind == BackendKind::unset) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* wanted = std::getenv("ZOR_GUI_BACKEND");
    std::string choice = wanted != nullptr ? wanted : "";
    bool haveX = display != nullptr && *display != '\0';
    bool haveWayland = wayland != nullptr && *wayland != '\0';
    // A variable that is set but empty counts as unset. With both displays named, X11 wins.
    if (choice.empty()) choice = haveX ? "x11" : haveWayland ? "gtk" : "headless";
    // Headless stands unless a display really opens below. An unknown name, "x11" without DISPLAY
    // or a server that doesn't answer all end here, and no second kind is tried.
    g_kind = BackendKind::headless;
    if (choice == "gtk") {
      if (openGtkDisplay(g_screen)) {
        g_kind = BackendKind::gtk;
        g_gtkThread = std::this_thread::get_id();
      }
    } else if (choice == "x11" && haveX) {
      // This connection only proves that the server answers and gives the screen size, so it is
      // closed again at once.
      if (Display* d = XOpenDisplay(display)) {
        g_screen = ISize(DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
        XCloseDisplay(d);
        g_kind = BackendKind::x11;
      }
    }
  }
  return g_kind;
}

// Replaces a kind already chosen, too, but backends made earlier stay as they are. Called first,
// it keeps backendKind() from looking at the environment or opening a display.
void forceHeadless(long screenWidth, long screenHeight) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_kind = BackendKind::headless;
  g_screen = ISize(screenWidth, screenHeight);
}

ISize screenSize() {
  // Makes sure the size has been read from the display. It must come before the lock, since
  // backendKind() takes the same mutex and std::mutex can't be locked twice by one thread.
  backendKind();
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_screen;
}

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

std::unique_ptr<Backend> makeBackend(ThreadLoop& loop) {
  BackendKind kind = backendKind();
  if (kind == BackendKind::x11) return makeX11Backend(loop);
  if (kind == BackendKind::gtk) {
    // Read without the lock: the id was stored under the mutex along with the gtk kind, and
    // backendKind() has just taken that mutex to return it.
    if (std::this_thread::get_id() != g_gtkThread)
      throw IException("GTK backend: windows belong on the thread that opened the display");
    return makeGtkBackend(loop);
  }
  return makeHeadlessBackend();
}

void recordPointerShape(ISystemPointerHandle::Identifier shape) { g_pointerShape.store(shape); }

ISystemPointerHandle::Identifier recordedPointerShape() {
  return static_cast<ISystemPointerHandle::Identifier>(g_pointerShape.load());
}
}  // namespace zor::gui::detail

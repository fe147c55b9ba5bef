// The display check of zordesk (display_check.h).
#include "desk/display_check.h"

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {
// A Wayland display is its socket: an absolute path, or a name in
// $XDG_RUNTIME_DIR.
std::string waylandProblem(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string path = name;
  if (name.front() != '/') {
    if (runtime == nullptr || *runtime == '\0') return "no Wayland display: XDG_RUNTIME_DIR is not set";
    path = std::string(runtime) + "/" + name;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return "cannot open Wayland display " + name;
  return {};
}
}  // namespace

std::string displayProblem() {
  const char* name = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* backend = std::getenv("ZOR_GUI_BACKEND");
  bool haveX = name != nullptr && *name != '\0';
  bool haveWayland = wayland != nullptr && *wayland != '\0';
  bool gtk = backend != nullptr && std::string(backend) == "gtk";
  const char* gdk = std::getenv("GDK_BACKEND");
  // GTK takes Wayland when it is there unless told otherwise.
  if (haveWayland && (!haveX || (gtk && (gdk == nullptr || std::string(gdk) != "x11"))))
    return waylandProblem(wayland);
  if (!haveX) return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return std::string("cannot open display ") + name;
  XCloseDisplay(display);
  return {};
}

// The display check of zordesk (display_check.h).
#include "desk/display_check.h"

#include <X11/Xlib.h>

#include <cstdlib>

std::string displayProblem() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return "no display: DISPLAY is not set";
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return std::string("cannot open display ") + name;
  XCloseDisplay(display);
  return {};
}

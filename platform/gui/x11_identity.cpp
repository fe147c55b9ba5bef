// Window identity, icon and titles for the window manager.
#include "x11_identity.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace zor::gui::detail {
namespace {
// The icon at one size, as _NET_WM_ICON wants it: width, height, then ARGB
// pixels, each in a long.
void appendIcon(std::vector<long>& out, int side) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_t* cr = cairo_create(surface);
  // The drawing is laid out on a grid of 32 units and scaled: at side 16 the factor is 0.5 and the
  // square runs from 0.5 to 15.5.
  double s = side / 32.0;
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.5);  // the title bar's dark blue
  cairo_rectangle(cr, 1 * s, 1 * s, 30 * s, 30 * s);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
  // The lower bound keeps the line from fading in the small icon, where scaling alone would give a
  // width of 0.5.
  cairo_set_line_width(cr, std::max(1.0, 1.0 * s));
  cairo_move_to(cr, 5 * s, 26.5 * s);
  cairo_line_to(cr, 27 * s, 26.5 * s);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.2, 0.9, 0.2);
  cairo_set_line_width(cr, std::max(1.5, 2.5 * s));
  // Cairo's y grows downwards, so falling y values draw a rising line.
  const double line[][2] = {{5, 22}, {11, 15}, {16, 19}, {22, 9}, {27, 6}};
  cairo_move_to(cr, line[0][0] * s, line[0][1] * s);
  for (const auto& p : line) cairo_line_to(cr, p[0] * s, p[1] * s);
  cairo_stroke(cr);
  cairo_destroy(cr);
  // Cairo may still hold back drawing; the flush must come before the pixels are read directly.
  cairo_surface_flush(surface);
  out.push_back(side);
  out.push_back(side);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < side; ++y) {
    // Rows are found by the stride, which cairo chooses and which may be larger than side * 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < side; ++x) out.push_back(static_cast<long>(row[x]));
  }
  cairo_surface_destroy(surface);
}

const std::vector<long>& icon() {
  // Built on the first call and kept for later windows. It holds 2 + 256 values for the small icon
  // and 2 + 1024 for the large one, 1284 in all.
  static const std::vector<long> pixels = [] {
    std::vector<long> out;
    appendIcon(out, 16);
    appendIcon(out, 32);
    return out;
  }();
  return pixels;
}

// The result is never empty, which setWindowIdentity relies on when it changes the first
// character.
std::string programName() {
  std::string name = program_invocation_short_name ? program_invocation_short_name : "zor";
  return name.empty() ? std::string("zor") : name;
}

void setTextProperty(Display* display, Window window, Atom property, const char* utf8) {
  XTextProperty text{};
  char* list[] = {const_cast<char*>(utf8)};
  // A positive result counts characters that could not be converted, and the property is still
  // filled; a negative one is an error and leaves nothing to set or free.
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) >= Success) {
    XSetTextProperty(display, window, &text, property);
    XFree(text.value);
  }
}
}  // namespace

void setWindowIdentity(Display* display, Window window) {
  std::string name = programName();
  std::string className = name;
  // toupper needs a value in the range of unsigned char, so a plain negative char must not reach
  // it. A program called "chart" gets the class "Chart".
  className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
  // The hint points into the two local strings, so they must stay unchanged until XSetClassHint
  // has run.
  XClassHint classHint{name.data(), className.data()};
  // gethostname is given one byte less than the array, so the last zero stays as terminator even
  // if the name is cut.
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  XTextProperty machine{};
  char* hostList[] = {host};
  XStringListToTextProperty(hostList, 1, &machine);
  XSetWMClientMachine(display, window, &machine);
  XFree(machine.value);
  XSetClassHint(display, window, &classHint);
  // Xlib reads format 32 data as an array of long, also where long has 64 bits, hence not a pid_t
  // or a 32-bit integer.
  long pid = ::getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
  const std::vector<long>& pixels = icon();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(pixels.data()),
                  static_cast<int>(pixels.size()));
}

void setWindowTitle(Display* display, Window window, const char* utf8Title) {
  setTextProperty(display, window, XA_WM_NAME, utf8Title);
  setTextProperty(display, window, XA_WM_ICON_NAME, utf8Title);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  // The length is in bytes, not characters, and leaves out the terminator: "é" counts as 2.
  auto length = static_cast<int>(std::strlen(utf8Title));
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8Title);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  bytes, length);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON_NAME", False), utf8, 8, PropModeReplace,
                  bytes, length);
}
}  // namespace zor::gui::detail

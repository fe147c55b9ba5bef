// A GUI program's translation unit that includes the X11 headers before the
// SDK and switches the global names off: X11's `typedef XID Font` and
// zor::Font then live side by side.
#define ZOR_NO_GLOBAL_NAMES
#include <X11/Xlib.h>

#include <zor/zoruil.h>

#include <string>

std::string fontBesideX11() {
  Font x11Font = None;
  zor::TokenString tokens(zor::IString("Helvetica,12,0,0"));
  zor::Font font(tokens, "Courier", 10, 0);
  return x11Font == None ? std::string(font.asString().c_str()) : std::string();
}

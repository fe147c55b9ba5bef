// What the window manager learns about the layer's X windows: who they
// belong to (WM_CLASS from the program's name, WM_CLIENT_MACHINE,
// _NET_WM_PID), the program's icon (_NET_WM_ICON, drawn here: a rising
// price line on a dark blue square, 16 and 32 pixels) and titles as proper
// text properties (WM_NAME and WM_ICON_NAME in the locale's encoding or
// compound text, _NET_WM_NAME and _NET_WM_ICON_NAME in UTF-8). Internal;
// the backend's thread.
#pragma once

#include <X11/Xlib.h>

namespace zor::gui::detail {
void setWindowIdentity(Display* display, Window window);
void setWindowTitle(Display* display, Window window, const char* utf8Title);
}  // namespace zor::gui::detail

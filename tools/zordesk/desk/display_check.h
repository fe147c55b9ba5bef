// Whether the display the desktop would open on can be used: zordesk
// checks before it makes any window, so that it never falls back to drawing
// headless unasked. Thread rules: none.
#pragma once

#include <string>

// Empty when $DISPLAY names an X display that opens, or $WAYLAND_DISPLAY a
// Wayland socket that the GTK backend will use; else why not.
std::string displayProblem();

// Whether the X display the desktop would open on can be used: zordesk
// checks before it makes any window, so that it never falls back to drawing
// headless unasked. Thread rules: none.
#pragma once

#include <string>

// Empty when $DISPLAY names a display that opens, else why not.
std::string displayProblem();

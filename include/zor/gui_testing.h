// Automation of the window layer for tests and for users who script their
// applications: the backend choice, running the event loop for a while,
// reading what the screen shows, and synthesised input delivered through the
// same path as real input.
//
// Points are in the given window's own coordinates (origin lower left).
// Input functions may be called from any thread: called from another thread
// than the window's, they hand the input to the window's thread and return.
// savePng and pixelAt are called on the window's thread; they first paint
// what is still invalid.
#pragma once

#include "zor/gui/igeometry.h"

namespace zor {

class IWindow;

}  // namespace zor

namespace zor::gui {
// Selects the headless backend with a screen of this size; called before the
// first window is made. Otherwise the X11 backend is used when DISPLAY is
// set, and the headless one (1280 x 1024) when it is not.
void useHeadless(int screenWidth, int screenHeight);

// Runs the calling thread's event loop until no event is pending or the time
// is up; returns whether it became idle.
bool processEvents(int maxMilliseconds);

// Writes what the window and its children show, as the screen has it.
bool savePng(IWindow* window, const char* path);
// The colour shown at a point of the window, as 0xRRGGBB (0xFFFFFFFF when
// the point is outside the window or the window is not shown).
unsigned long pixelAt(IWindow* window, const IPoint& point);

// Buttons are 1, 2 (right) and 3 (middle). mouseClick presses, releases and
// sends the click event, as the platform does.
void mousePress(IWindow* window, const IPoint& point, int button, bool shift, bool ctrl);
void mouseRelease(IWindow* window, const IPoint& point, int button, bool shift, bool ctrl);
void mouseClick(IWindow* window, const IPoint& point, int button, bool shift, bool ctrl);
void mouseMove(IWindow* window, const IPoint& point);
// key: a character or an IKeyboardEvent::VirtualKey; delivered to the window.
void keyPress(IWindow* window, int key, bool shift, bool ctrl);
}  // namespace zor::gui

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IWindow;
#endif

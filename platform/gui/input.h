// Input routing: the one path by which real (X11) and synthesised input
// reaches windows. A button press goes to the front-most shown and enabled
// window under the pointer, which keeps the pointer until every button is up
// (or to the window that captured the pointer); it activates the frames
// around that window and gives it the focus. A release where the press was,
// without the pointer moving more than 2 pixels, is followed by the click
// event. A second press of the same button on the same window within 400 ms
// and 4 pixels of the first is followed by the double-click event (after its
// down event). Before every mouse move the window is asked for its pointer shape.
// Internal; owner thread of the top-level window.
#pragma once

#include "zor/gui/igeometry.h"

namespace zor {

class IWindow;

}  // namespace zor

namespace zor::gui::detail {
// point: in the top-level window's coordinates; button 1, 2 or 3; keys as
// in mouse events (ksShift, ksCtrl, ksAlt).
void deliverMouseButton(IWindow* topLevel, const IPoint& point, int button, bool down, unsigned long keys);
void deliverMouseMove(IWindow* topLevel, const IPoint& point, unsigned long keys);
void deliverKey(IWindow* target, int key, unsigned long keys);
// The front-most shown, enabled window at a point of `window` (itself if no child).
IWindow* windowAt(IWindow* window, const IPoint& point);
}  // namespace zor::gui::detail

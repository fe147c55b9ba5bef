// Values of desktop files shared by the frame and the document windows:
// rectangles as "x,y,w,h", their strict reading, and the default place of a
// new document window.
#pragma once

#include "zor/gui/igeometry.h"
#include "zor/istring.h"
#include "zor/profile.h"

namespace zor::ui {
// "x,y,width,height".
IString rectangleText(const IRectangle& rect);
// Reads "PosAndSize" of the application: four decimal numbers (a sign
// allowed on x and y) with a width and height from 1 to 32767 and x, y
// within +-1000000. False, and the rectangle untouched, otherwise.
bool readRectangle(Profile& profile, const char* app, IRectangle& rect);
// The platform's next default position of a new window, as an offset from
// the upper-left corner of a client canvas of this size (upper-left origin).
IRectangle defaultDocumentRect(const ISize& canvas);
}  // namespace zor::ui

// Selecting an IFont on a Cairo context: the one place that turns the
// layer's fonts into Cairo's (family, slant, weight, pixel size). Internal.
#pragma once

#include <cairo.h>

#include "zor/gui/ifont.h"

namespace zor::gui::detail {
void selectFont(cairo_t* cr, const IFont& font);
}  // namespace zor::gui::detail

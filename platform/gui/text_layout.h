// Text through Pango: the one place that turns the layer's fonts into
// Pango font descriptions and texts into shaped layouts (kerning, and
// another font for a character the face lacks, come with Pango and
// fontconfig). A font's size is its pixel size, so the sizes of saved
// desktops keep their meaning. Layouts and font metrics are cached per
// thread (a bounded cache, oldest out first), so repainting the same texts
// does not shape them again. Internal; every function works on the calling
// thread's cache and Pango context.
#pragma once

#include <pango/pangocairo.h>

#include <string>

#include "zor/gui/ifont.h"

namespace zor::gui::detail {
// The shaped text (valid UTF-8) in a font; owned by the cache and valid
// until the next call on this thread.
PangoLayout* textLayout(const IFont& font, const std::string& text);
// The text's advance width in pixels (fractional).
double textAdvance(const IFont& font, const std::string& text);

struct FontMetrics {
  double ascent = 0;
  double descent = 0;
};
FontMetrics fontMetrics(const IFont& font);

// Font options (antialiasing, hinting) for text from now on; null: the
// layer's own (grey antialiasing, slight hinting, hinted metrics). The GTK
// backend passes the user's desktop settings. Any thread; takes effect on
// each thread's next text.
void setTextFontOptions(const cairo_font_options_t* options);
}  // namespace zor::gui::detail

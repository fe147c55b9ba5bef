// IFont: faces resolved through fontconfig by Cairo, measured on a small
// per-thread scratch surface.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "font_face.h"
#include "utf8.h"
#include "zor/gui/ifont.h"

namespace zor {

namespace {
const char* const kDefaultFace = "DejaVu Sans";

std::string lowered(const std::string& text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// A scratch context for measuring, one per thread (Cairo contexts are not
// shared between threads).
cairo_t* scratch() {
  struct Scratch {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(surface);
    ~Scratch() {
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
    }
  };
  thread_local Scratch s;
  return s.cr;
}

cairo_font_extents_t extents(const IFont& font) {
  cairo_t* cr = scratch();
  zor::gui::detail::selectFont(cr, font);
  cairo_font_extents_t e;
  cairo_font_extents(cr, &e);
  return e;
}
}  // namespace

}  // namespace zor

namespace zor::gui::detail {
void selectFont(cairo_t* cr, const IFont& font) {
  std::string family = font.cairoFamily();
  cairo_select_font_face(cr, family.c_str(), font.isItalic() ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.isBold() ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, static_cast<double>(std::max(1UL, font.pointSize())));
}
}  // namespace zor::gui::detail

namespace zor {

IFont::IFont() : m_face(kDefaultFace) {}

IFont::IFont(const char* faceName, unsigned long pointSize, bool useFixedSize, bool useVectorOnly)
    : m_face(faceName && *faceName ? faceName : kDefaultFace), m_pointSize(pointSize),
      m_fixedSize(useFixedSize), m_vectorOnly(useVectorOnly) {}

IFont& IFont::setName(const char* faceName) {
  m_face = faceName && *faceName ? faceName : kDefaultFace;
  return *this;
}

IFont& IFont::setPointSize(unsigned long pointSize) {
  m_pointSize = pointSize;
  return *this;
}

std::string IFont::cairoFamily() const {
  std::string face = lowered(m_face);
  if (face == "helv" || face == "helvetica" || face == "system proportional" || face == "warpsans" ||
      face == "swiss" || face == "arial")
    return "DejaVu Sans";
  if (face == "courier" || face == "system vio" || face == "system monospaced" || face == "courier new" ||
      face == "monospace")
    return "DejaVu Sans Mono";
  if (face == "tms rmn" || face == "times new roman" || face == "times" || face == "roman")
    return "DejaVu Serif";
  return m_face;
}

bool IFont::isFixed() const { return textWidth("i") == textWidth("W"); }

long IFont::textWidth(const char* text) const {
  std::string valid = zor::gui::detail::validUtf8(text);
  if (valid.empty()) return 0;
  cairo_t* cr = scratch();
  zor::gui::detail::selectFont(cr, *this);
  cairo_text_extents_t e;
  cairo_text_extents(cr, valid.c_str(), &e);
  return std::lround(e.x_advance);
}

long IFont::maxCharHeight() const {
  cairo_font_extents_t e = extents(*this);
  return static_cast<long>(std::ceil(e.ascent) + std::ceil(e.descent));
}

long IFont::maxAscender() const { return static_cast<long>(std::ceil(extents(*this).ascent)); }

long IFont::maxDescender() const { return static_cast<long>(std::ceil(extents(*this).descent)); }

long IFont::avgCharWidth() const {
  static const char kSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return std::max(1L, textWidth(kSample) / static_cast<long>(sizeof(kSample) - 1));
}

bool operator==(const IFont& a, const IFont& b) {
  return a.m_face == b.m_face && a.m_pointSize == b.m_pointSize && a.m_bold == b.m_bold &&
         a.m_italic == b.m_italic && a.m_underscore == b.m_underscore && a.m_strikeout == b.m_strikeout &&
         a.m_outline == b.m_outline && a.m_fixedSize == b.m_fixedSize && a.m_vectorOnly == b.m_vectorOnly &&
         a.m_bitmapOnly == b.m_bitmapOnly && a.m_nonPropOnly == b.m_nonPropOnly &&
         a.m_proportionalOnly == b.m_proportionalOnly;
}

}  // namespace zor

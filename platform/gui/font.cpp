// IFont: faces resolved through fontconfig, shaped and measured by Pango
// (text_layout.h).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "text_layout.h"
#include "utf8.h"
#include "zor/gui/ifont.h"

namespace zor {

namespace {
// Holds the description of a font and measures text with it. The setters here only store values;
// widths and heights are worked out on each call by handing the whole font to textAdvance or
// fontMetrics. cairoFamily translates some traditional face names to DejaVu families, while m_face
// keeps the name as given.
const char* const kDefaultFace = "DejaVu Sans";

std::string lowered(const std::string& text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}
}  // namespace

IFont::IFont() : m_face(kDefaultFace) {}

IFont::IFont(const char* faceName, unsigned long pointSize, bool useFixedSize, bool useVectorOnly)
    : m_face(faceName && *faceName ? faceName : kDefaultFace),
      m_pointSize(pointSize),
      m_fixedSize(useFixedSize),
      m_vectorOnly(useVectorOnly) {}

IFont& IFont::setName(const char* faceName) {
  m_face = faceName && *faceName ? faceName : kDefaultFace;
  return *this;
}

IFont& IFont::setPointSize(unsigned long pointSize) {
  m_pointSize = pointSize;
  return *this;
}

// Compares the whole name without regard to case: "Helv" becomes DejaVu Sans, but "Helv Bold" is
// passed on unchanged, in its own spelling.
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

// Judged by measuring a narrow and a wide letter, not by m_fixedSize. Both widths are rounded to
// whole units first.
bool IFont::isFixed() const { return textWidth("i") == textWidth("W"); }

long IFont::textWidth(const char* text) const {
  std::string valid = zor::gui::detail::validUtf8(text);
  if (valid.empty()) return 0;
  return std::lround(zor::gui::detail::textAdvance(*this, valid));
}

// Ascent and descent are rounded up separately, so the result equals maxAscender plus
// maxDescender: 11.2 and 3.1 give 12 + 4 = 16, not 15.
long IFont::maxCharHeight() const {
  zor::gui::detail::FontMetrics m = zor::gui::detail::fontMetrics(*this);
  return static_cast<long>(std::ceil(m.ascent) + std::ceil(m.descent));
}

long IFont::maxAscender() const {
  return static_cast<long>(std::ceil(zor::gui::detail::fontMetrics(*this).ascent));
}

long IFont::maxDescender() const {
  return static_cast<long>(std::ceil(zor::gui::detail::fontMetrics(*this).descent));
}

long IFont::avgCharWidth() const {
  static const char kSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // sizeof counts the closing zero, hence the - 1, which leaves 52 letters. A sample 400 wide
  // gives 7; the minimum of 1 lets callers divide by the result.
  return std::max(1L, textWidth(kSample) / static_cast<long>(sizeof(kSample) - 1));
}

// Compares the stored attributes, so "Helv" and "Arial" differ although both resolve to one
// family. A new attribute has to be added here as well.
bool operator==(const IFont& a, const IFont& b) {
  return a.m_face == b.m_face && a.m_pointSize == b.m_pointSize && a.m_bold == b.m_bold &&
         a.m_italic == b.m_italic && a.m_underscore == b.m_underscore && a.m_strikeout == b.m_strikeout &&
         a.m_outline == b.m_outline && a.m_fixedSize == b.m_fixedSize && a.m_vectorOnly == b.m_vectorOnly &&
         a.m_bitmapOnly == b.m_bitmapOnly && a.m_nonPropOnly == b.m_nonPropOnly &&
         a.m_proportionalOnly == b.m_proportionalOnly;
}

}  // namespace zor

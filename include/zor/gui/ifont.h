/// @file
/// IFont: a text font of the window layer, drawn with Cairo.
///
/// Sizes: one point is one pixel of em height, so a 10-point font has a
/// 10-pixel em square and a table that multiplies point sizes by a scale
/// factor gets pixel heights. Faces are looked up through fontconfig; the
/// platform's classic names map to the DejaVu families ("Helv", "Helvetica",
/// "System Proportional", "WarpSans" to "DejaVu Sans"; "Courier",
/// "System VIO", "System Monospaced" to "DejaVu Sans Mono"; "Tms Rmn",
/// "Times New Roman" to "DejaVu Serif").
///
/// Emphasis (bold, italic, underscore, strikeout, outline) changes drawing;
/// outline is kept and drawn as plain text. The five selection restrictions
/// (fixed size, vector only, bitmap only, non-proportional only, proportional
/// only) are kept with the font and tell the font dialog which faces to offer:
/// non-proportional only shows the monospaced faces, proportional only the
/// others; the rest do not change the choice, all our faces being scalable
/// vector faces.
///
/// Value type. Measuring is safe from any thread.
#pragma once

#include <string>

#include "zor/istring.h"

namespace zor {

class IFont {
 public:
  IFont();  ///< the windows' default font: "DejaVu Sans", 10 points
  explicit IFont(const char* faceName, unsigned long pointSize = 10, bool useFixedSize = false,
                 bool useVectorOnly = false);

  IString name() const { return IString(m_face); }
  IFont& setName(const char* faceName);
  unsigned long pointSize() const { return m_pointSize; }
  IFont& setPointSize(unsigned long pointSize);

  bool isBold() const { return m_bold; }
  bool isItalic() const { return m_italic; }
  bool isUnderscore() const { return m_underscore; }
  bool isStrikeout() const { return m_strikeout; }
  bool isOutline() const { return m_outline; }
  IFont& setBold(bool on = true) {
    m_bold = on;
    return *this;
  }
  IFont& setItalic(bool on = true) {
    m_italic = on;
    return *this;
  }
  IFont& setUnderscore(bool on = true) {
    m_underscore = on;
    return *this;
  }
  IFont& setStrikeout(bool on = true) {
    m_strikeout = on;
    return *this;
  }
  IFont& setOutline(bool on = true) {
    m_outline = on;
    return *this;
  }

  bool isFixedSize() const { return m_fixedSize; }
  bool isVectorOnly() const { return m_vectorOnly; }
  bool isBitmapOnly() const { return m_bitmapOnly; }
  bool isNonPropOnly() const { return m_nonPropOnly; }
  bool isProportionalOnly() const { return m_proportionalOnly; }
  IFont& useFixedSize(bool on = true) {
    m_fixedSize = on;
    return *this;
  }
  IFont& useVectorOnly(bool on = true) {
    m_vectorOnly = on;
    return *this;
  }
  IFont& useBitmapOnly(bool on = true) {
    m_bitmapOnly = on;
    return *this;
  }
  IFont& useNonPropOnly(bool on = true) {
    m_nonPropOnly = on;
    return *this;
  }
  IFont& useProportionalOnly(bool on = true) {
    m_proportionalOnly = on;
    return *this;
  }

  /// True when every character of the face has the same width.
  bool isFixed() const;

  /// Measures in pixels: advance width of a UTF-8 text, the height of a line
  /// (ascender plus descender), ascender above and descender below the
  /// baseline, and the average character width.
  long textWidth(const char* text) const;
  long maxCharHeight() const;
  long maxAscender() const;
  long maxDescender() const;
  long avgCharWidth() const;

  /// The fontconfig family the face resolves to ("DejaVu Sans" for "Helv").
  std::string cairoFamily() const;

  friend bool operator==(const IFont& a, const IFont& b);
  friend bool operator!=(const IFont& a, const IFont& b) { return !(a == b); }

 private:
  std::string m_face;
  unsigned long m_pointSize = 10;
  bool m_bold = false;
  bool m_italic = false;
  bool m_underscore = false;
  bool m_strikeout = false;
  bool m_outline = false;
  bool m_fixedSize = false;
  bool m_vectorOnly = false;
  bool m_bitmapOnly = false;
  bool m_nonPropOnly = false;
  bool m_proportionalOnly = false;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IFont;
#endif

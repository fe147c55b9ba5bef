// Font: a window font that is stored in and read back from a settings
// profile or a token string as "face,size,attributes,emphasis".
//
// Attributes (font-selection restrictions), a decimal bit set:
//   1  any size: clear means fixed sizes only (IFont::useFixedSize)
//   2  bitmap faces only (useBitmapOnly)
//   4  vector (scalable) faces only (useVectorOnly), as the table control
//   8  non-proportional faces only (useNonPropOnly)
//   16 proportional faces only (useProportionalOnly)
// Emphasis, a decimal bit set: 1 bold, 2 italic, 4 underscore, 8 strikeout,
// 16 outline.
//
// In a profile the value lives under the key "<name>Charset" of the default
// application. Value type; one thread at a time.
#pragma once

#include "zor/gui/ifont.h"
#include "zor/istring.h"
#include "zor/profile.h"
#include "zor/token_string.h"

namespace zor {

class Font : public IFont {
 public:
  // Missing or unreadable fields take the defaults (emphasis 0).
  Font(Profile* profile, IString name, const char* defaultFace, unsigned long defaultSize,
       unsigned long defaultAttributes);
  Font(TokenString& tokens, const char* defaultFace, unsigned long defaultSize,
       unsigned long defaultAttributes);
  virtual ~Font();

  // "face,size,attributes,emphasis" from the font's current state.
  virtual IString asString() const;
  // Writes asString() under "<name>Charset" in the profile's default application.
  void save(Profile* profile, IString name) const;

  unsigned long attributeBits() const;
  unsigned long emphasisBits() const;

 private:
  void apply(const IString& face, const IString& size, const IString& attributes, const IString& emphasis,
             unsigned long defaultSize, unsigned long defaultAttributes);
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::Font;
#endif

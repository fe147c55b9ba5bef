// Font: reading a font from "face,size,attributes,emphasis" and writing it
// back with the same bit assignment (zor/ui/font.h).
#include "zor/ui/font.h"

namespace zor {

namespace {
// Attribute bits (font-selection restrictions).
constexpr unsigned long anySize = 1, bitmapOnly = 2, vectorOnly = 4, nonPropOnly = 8, propOnly = 16;
// Emphasis bits.
constexpr unsigned long bold = 1, italic = 2, underscore = 4, strikeout = 8, outline = 16;

// A decimal field, or the default when it is empty or not a number.
unsigned long numberOr(const IString& field, unsigned long defaultValue) {
  // Blanks around the number are dropped first, so " 12 " reads as 12, while "12pt" gives the
  // default.
  IString digits = field.stripped();
  return digits.isDigits() ? digits.asUnsigned() : defaultValue;
}
}  // namespace

// The base starts with the default face, which apply falls back on when the stored face is empty.
Font::Font(Profile* profile, IString name, const char* defaultFace, unsigned long defaultSize,
           unsigned long defaultAttributes)
    : IFont(defaultFace ? defaultFace : "", defaultSize) {
  // save builds its key the same way, so name "Title" is read and written as "TitleCharset".
  IString key = name + "Charset";
  IString face, size, attributes, emphasis;
  if (profile) {
    face = profile->getTokenWithKey(key, 1, ',', IString(defaultFace));
    size = profile->getTokenWithKey(key, 2, ',', IString());
    attributes = profile->getTokenWithKey(key, 3, ',', IString());
    emphasis = profile->getTokenWithKey(key, 4, ',', IString());
  } else {
    // The other three fields stay empty, which makes apply use the default size and attributes and
    // no emphasis.
    face = IString(defaultFace);
  }
  apply(face, size, attributes, emphasis, defaultSize, defaultAttributes);
}

Font::Font(TokenString& tokens, const char* defaultFace, unsigned long defaultSize,
           unsigned long defaultAttributes)
    : IFont(defaultFace ? defaultFace : "", defaultSize) {
  IString face = tokens.tokenAtPos(1, ',', defaultFace ? defaultFace : "");
  IString size = tokens.tokenAtPos(2, ',', "");
  IString attributes = tokens.tokenAtPos(3, ',', "");
  IString emphasis = tokens.tokenAtPos(4, ',', "");
  apply(face, size, attributes, emphasis, defaultSize, defaultAttributes);
}

Font::~Font() = default;

void Font::apply(const IString& face, const IString& size, const IString& attributes, const IString& emphasis,
                 unsigned long defaultSize, unsigned long defaultAttributes) {
  unsigned long points = numberOr(size, defaultSize);
  // A stored size of 0 counts as missing.
  if (points == 0) points = defaultSize;
  unsigned long a = numberOr(attributes, defaultAttributes);
  unsigned long e = numberOr(emphasis, 0);
  // Replaces the whole IFont part, so it must come before the setters below, whose values it would
  // overwrite. The anySize bit is the reverse of the fixed-size argument: attributes 5 (1 + 4)
  // give a vector font of any size.
  static_cast<IFont&>(*this) = IFont(face.isEmpty() ? name().c_str() : face.c_str(), points,
                                     (a & anySize) == 0, (a & vectorOnly) != 0);
  useBitmapOnly((a & bitmapOnly) != 0);
  useNonPropOnly((a & nonPropOnly) != 0);
  useProportionalOnly((a & propOnly) != 0);
  // Emphasis 3 (1 + 2), for example, sets bold and italic and clears the other three.
  setBold((e & bold) != 0);
  setItalic((e & italic) != 0);
  setUnderscore((e & underscore) != 0);
  setStrikeout((e & strikeout) != 0);
  setOutline((e & outline) != 0);
}

// The reverse of apply's decoding: a bit changed in one must be changed in the other, or saved
// fonts read back differently.
unsigned long Font::attributeBits() const {
  return (isFixedSize() ? 0 : anySize) | (isBitmapOnly() ? bitmapOnly : 0) |
         (isVectorOnly() ? vectorOnly : 0) | (isNonPropOnly() ? nonPropOnly : 0) |
         (isProportionalOnly() ? propOnly : 0);
}

unsigned long Font::emphasisBits() const {
  return (isBold() ? bold : 0) | (isItalic() ? italic : 0) | (isUnderscore() ? underscore : 0) |
         (isStrikeout() ? strikeout : 0) | (isOutline() ? outline : 0);
}

// The field order must stay that of tokens 1 to 4 in the constructors. A bold italic 10-point face
// "Sans" of any size, with no other restriction, gives "Sans,10,1,3".
IString Font::asString() const {
  return name() + "," + IString(pointSize()) + "," + IString(attributeBits()) + "," + IString(emphasisBits());
}

void Font::save(Profile* profile, IString name) const {
  if (profile) profile->addOrReplaceElementWithKey(name + "Charset", asString());
}

}  // namespace zor

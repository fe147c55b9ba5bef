// UTF-8 checking for text handed to Cairo.
#include "utf8.h"

#include <cstring>

namespace zor::gui::detail {
namespace {
// Length of the valid sequence starting at s (at most n bytes), 0 if invalid.
std::size_t sequenceLength(const unsigned char* s, std::size_t n) {
  unsigned char c = s[0];
  if (c < 0x80) return 1;
  std::size_t length;
  // The smallest value that needs this length; anything below it is an overlong form.
  unsigned long minimum;
  unsigned long value;
  if ((c & 0xe0) == 0xc0) {
    length = 2;
    minimum = 0x80;
    value = c & 0x1f;
  } else if ((c & 0xf0) == 0xe0) {
    length = 3;
    minimum = 0x800;
    value = c & 0x0f;
  } else if ((c & 0xf8) == 0xf0) {
    length = 4;
    minimum = 0x10000;
    value = c & 0x07;
  } else
    return 0;
  // The text ends in the middle of the sequence.
  if (n < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((s[i] & 0xc0) != 0x80) return 0;
    // Six bits per following byte: E2 82 AC gives 2, then 130, then 8364 (U+20AC).
    value = (value << 6) | (s[i] & 0x3f);
  }
  // Rejects overlong forms (C0 80 would give 0), values past the Unicode range and surrogates.
  if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
  return length;
}
}  // namespace

std::string validUtf8(const char* text) {
  if (text == nullptr) return std::string();
  std::size_t n = std::strlen(text);
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  std::string out;
  out.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    std::size_t length = sequenceLength(s + i, n - i);
    if (length == 0) {
      out.push_back('?');
      // Skips one byte only, so a good character after a broken start survives: C3 41 becomes
      // "?A".
      ++i;
    } else {
      out.append(text + i, length);
      i += length;
    }
  }
  return out;
}
}  // namespace zor::gui::detail

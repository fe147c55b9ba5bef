// foldGerman: a table of the Latin-1 letters U+00C0..U+00FF by base letter.
#include "views/german_fold.h"

namespace {
// The base letter of U+00C0 + i, 0 for a character that stays as it is.
constexpr char latin1Base[64] = {
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',   // C0..CF
    'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   0,     // D0..DF (ß below)
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',   // E0..EF
    'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   'y'};  // F0..FF
}  // namespace

std::string foldGerman(std::string_view utf8) {
  std::string folded;
  folded.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      continue;
    }
    if ((c == 0xC3) && i + 1 < utf8.size()) {
      auto next = static_cast<unsigned char>(utf8[i + 1]);
      if (next >= 0x80 && next <= 0xBF) {
        unsigned code = 0xC0u + (next - 0x80u);
        if (code == 0xDF) {
          folded += "ss";
          ++i;
          continue;
        }
        if (char base = latin1Base[code - 0xC0]; base != 0) {
          folded += base;
          ++i;
          continue;
        }
      }
    }
    folded += static_cast<char>(c);
  }
  return folded;
}

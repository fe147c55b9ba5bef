// TypedText: editing a UTF-8 line key by key, for the lines the user types
// into (the monitor's filter, the name prompt).
//
// Threads: any; pure functions.
#pragma once

#include <string>

// Appends a Unicode character (below U+10000, as keys give them) as UTF-8.
inline void appendUtf8(std::string& text, int code) {
  auto c = static_cast<unsigned>(code);
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Removes the last UTF-8 character.
inline void dropLastCharacter(std::string& text) {
  while (!text.empty()) {
    auto c = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

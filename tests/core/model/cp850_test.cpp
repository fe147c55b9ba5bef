// Code page 850 to UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "zor/zorstd.h"

namespace {

TEST(Cp850, ConvertsTheUpperHalfAndStopsAtNulOrWidth) {
  struct Case {
    std::string bytes;
    std::size_t width;
    std::string expected;
  };
  // The width limits the bytes read, not those written: 0xFF with width 1 becomes a two-byte UTF-8
  // character. The embedded NUL needs the explicit length 3, or std::string would stop before it.
  for (const Case& c : std::vector<Case>{
           {"M\x81nchen", 40, "München"},
           {"\x8E\x99\x9A\xE1", 40, "ÄÖÜß"},
           {"\x9C \xD5 \xB0\xDB\xFE", 40, "£ ı ░█■"},
           {"\xFF", 1, "\u00A0"},
           {"abc", 2, "ab"},
           {std::string("a\0b", 3), 3, "a"},
           {"", 5, ""},
       }) {
    EXPECT_EQ(cp850ToUtf8(c.bytes.data(), c.width), c.expected) << c.expected;
  }
  EXPECT_EQ(cp850ToUtf8(nullptr, 10), "");
  // The literal is split because a hex escape would otherwise take in the following e.
  EXPECT_EQ(cp850ToUtf8(IString("Stra\xE1"
                                "e")),
            "Straße");
}

}  // namespace

// Tests of IString: one-based positions, numbers both ways, editing and comparing.
#include <gtest/gtest.h>

#include <climits>

#include "zor/istring.h"

TEST(IString, PositionsAreOneBased) {
  // Twelve characters, with semicolons at 2, 9 and 11. Position 0 therefore stands for "not
  // found", and 0 and 13 are the first positions outside the text, where charAt gives a NUL.
  IString text("2;123456;0;0");
  EXPECT_EQ(text.indexOf(';'), 2u);
  EXPECT_EQ(text.indexOf(';', 3), 9u);
  EXPECT_EQ(text.indexOf('x'), 0u);
  EXPECT_EQ(text.indexOf(";0"), 9u);
  EXPECT_EQ(text.lastIndexOf(';'), 11u);
  EXPECT_EQ(text.charAt(1), '2');
  EXPECT_EQ(text.charAt(0), '\0');
  EXPECT_EQ(text.charAt(13), '\0');
  EXPECT_EQ(text.subString(3, 6), "123456");
  EXPECT_EQ(text.subString(10), "0;0");
  EXPECT_EQ(text.subString(99), "");
  // Only "b" is left from position 2, so three pad characters fill up the requested length of 4.
  EXPECT_EQ(IString("ab").subString(2, 4, '.'), "b...");
}

TEST(IString, NumbersBothWays) {
  EXPECT_EQ(IString(-42L), "-42");
  EXPECT_EQ(IString(12.345), "12.345");
  EXPECT_EQ(IString(0.1), "0.1");
  EXPECT_EQ(IString(" 17abc").asInt(), 17);
  EXPECT_EQ(IString("abc").asInt(), 0);
  // Too large a number stops at the end of the range, and a negative one read as unsigned gives 0
  // and doesn't wrap round.
  EXPECT_EQ(IString("99999999999999999999999").asInt(), LONG_MAX);
  EXPECT_EQ(IString("-5").asUnsigned(), 0u);
  EXPECT_DOUBLE_EQ(IString("1.5e2").asDouble(), 150.0);
  EXPECT_TRUE(IString("0123").isDigits());
  EXPECT_FALSE(IString("").isDigits());
  EXPECT_FALSE(IString("1a").isDigits());
}

TEST(IString, EditingAndComparing) {
  IString text("  Kurs  ");
  EXPECT_EQ(text.stripped(), "Kurs");
  EXPECT_EQ(text.strip().upperCase(), "KURS");
  EXPECT_EQ(IString("a.b.c").change(".", "::"), "a::b::c");
  EXPECT_EQ(IString("abc").rightJustified(5, '0'), "00abc");
  // Justifying to a width shorter than the text cuts it.
  EXPECT_EQ(IString("abcdef").leftJustified(3), "abc");
  EXPECT_EQ(IString("ab") + "cd" + 'e', "abcde");
  // Adjacent separators count one by one: 1 + 2 = 3.
  EXPECT_EQ(IString("a;b;;c").occurrencesOf(';'), 3u);
  EXPECT_EQ(IString(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(std::string(IString("s")), "s");
}

// Fonts written into a profile or a token string and read back, with the
// defaults for missing or unreadable fields.
#include <filesystem>

#include "desktop_fixture.h"

// Builds fonts from comma-separated text of name, size, attributes and emphasis, and compares the
// text they give back. A profile stores that same text under one key, so saving and loading must
// agree with the direct conversion. Each unusable field falls back to its default separately.
TEST(DesktopFont, WrittenAndReadBackThroughAProfile) {
  std::string path =
      (std::filesystem::temp_directory_path() / ("zor_font_" + std::to_string(::getpid()) + ".ini"));
  std::filesystem::remove(path);
  Profile profile(path.c_str());
  profile.setDefaultApplicationName("Monitor");
  for (unsigned long attributes : {0UL, 1UL, 4UL, 31UL, 21UL}) {
    for (unsigned long emphasis : {0UL, 1UL, 6UL, 31UL}) {
      TokenString value(IString("Courier,12,") + IString(attributes) + "," + IString(emphasis));
      Font font(value, "Helv", 10, 0);
      EXPECT_EQ(font.asString(), value) << attributes << "/" << emphasis;
      font.save(&profile, "Cell");
      Font back(&profile, "Cell", "Helv", 10, 0);
      EXPECT_EQ(back.asString(), font.asString());
      EXPECT_TRUE(back == font);
    }
  }
  // Every pass overwrites the same key, the prefix "Cell" plus "Charset", so the last pair, 21 and
  // 31, remains.
  EXPECT_EQ(profile.elementWithKey("CellCharset"), IString("Courier,12,21,31"));
  std::filesystem::remove(path);
}

TEST(DesktopFont, BitsMapToTheFontProperties) {
  // 30 is binary 11110: the lowest bit is clear and the other four are set. 31 sets all five
  // emphasis bits.
  TokenString value("Helv,9,30,31");
  Font font(value, "x", 10, 0);
  EXPECT_TRUE(font.isFixedSize());  // bit 1 clear
  EXPECT_TRUE(font.isBitmapOnly());
  EXPECT_TRUE(font.isVectorOnly());
  EXPECT_TRUE(font.isNonPropOnly());
  EXPECT_TRUE(font.isProportionalOnly());
  EXPECT_TRUE(font.isBold() && font.isItalic() && font.isUnderscore() && font.isStrikeout() &&
              font.isOutline());
  TokenString plain("Helv,9,1,0");
  Font any(plain, "x", 10, 0);
  EXPECT_FALSE(any.isFixedSize() || any.isVectorOnly() || any.isBold());
}

TEST(DesktopFont, MissingAndUnreadableFieldsTakeTheDefaults) {
  // A size of 0 counts as unreadable and becomes 10, while the attributes 4 after it are kept.
  struct {
    const char* text;
    const char* expected;
  } cases[] = {{"", "Helv,10,5,0"},
               {"Courier", "Courier,10,5,0"},
               {"Courier,14", "Courier,14,5,0"},
               {"Courier,abc,x,y", "Courier,10,5,0"},
               {"Courier,0,4", "Courier,10,4,0"},
               {",,,", "Helv,10,5,0"}};
  for (const auto& c : cases) {
    TokenString value(c.text);
    EXPECT_EQ(Font(value, "Helv", 10, 5).asString(), IString(c.expected)) << c.text;
  }
  // A profile with no file behind it yields the defaults passed in, with emphasis 0.
  Profile none;
  EXPECT_EQ(Font(&none, "Cell", "Helv", 8, 1).asString(), IString("Helv,8,1,0"));
}

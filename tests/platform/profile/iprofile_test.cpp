// Tests of IProfile: the default application, missing keys and cursors in file order.
#include "zor/iprofile.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "zor/iexception.h"

using zor_test::TempDir;

// Checks IProfile on files in a temporary directory: how the default application stands in for a
// missing argument, which calls throw, and how cursors step through applications or keys. A
// default must be set before the calls that name no application.
TEST(IProfile, DefaultApplicationAndMissingKeys) {
  TempDir dir;
  IProfile profile(dir.file("desk.ini").c_str());
  EXPECT_THROW(profile.elementWithKey("k"), IException);  // no default application yet
  profile.setDefaultApplicationName("DESKTOP");
  profile.addOrReplaceElementWithKey("PosAndSize", IString("10 20 300 400"));
  profile.addOrReplaceElementWithKey("MAXIMIZED", 1L);
  EXPECT_EQ(profile.elementWithKey("PosAndSize"), "10 20 300 400");
  EXPECT_EQ(profile.integerWithKey("MAXIMIZED", "DESKTOP"), 1);
  try {
    profile.elementWithKey("absent");
    // FAIL leaves the test at once, so a call that does not throw cannot pass unnoticed.
    FAIL();
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), 2u);
  }
  EXPECT_THROW(profile.deleteElementWithKey("absent"), IException);
  EXPECT_THROW(profile.deleteElementWithApplication("NOAPP"), IException);
}

TEST(IProfile, CursorWalksApplicationsAndKeysInFileOrder) {
  TempDir dir;
  IProfile profile(dir.file("order.ini").c_str());
  // WINDOW_3 is written before WINDOW_1 on purpose, so a sorted walk would not match the expected
  // order.
  for (const char* app : {"DESKTOP", "WINDOW_3", "WINDOW_1"})
    profile.addOrReplaceElementWithKey("Type", 8L, app);
  profile.addOrReplaceElementWithKey("Font", IString("Helv"), "WINDOW_1");

  IProfile copy(profile);
  std::vector<std::string> apps;
  // Without an application name the cursor walks the applications; with one, as further down, it
  // walks the keys of that application.
  IProfile::Cursor cursor(copy);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    apps.push_back(copy.applicationOrKeyAt(cursor).str());
  EXPECT_EQ(apps, (std::vector<std::string>{"DESKTOP", "WINDOW_3", "WINDOW_1"}));
  // The loop left the cursor past the last entry, and reading through an invalid cursor throws.
  EXPECT_THROW(copy.applicationOrKeyAt(cursor), IException);

  IProfile::Cursor keys(profile, "WINDOW_1");
  ASSERT_TRUE(keys.setToFirst());
  EXPECT_EQ(profile.applicationOrKeyAt(keys), "Type");
  ASSERT_TRUE(keys.setToNext());
  EXPECT_EQ(profile.applicationOrKeyAt(keys), "Font");
  EXPECT_EQ(profile.numberOfApplications(), 3u);
  EXPECT_EQ(profile.numberOfKeys("WINDOW_1"), 2u);
}

// Profile: the actual-element cache and its token cursor, the three failure
// behaviours, copies, and the German texts for failed saves.
#include "zor/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "tests/support/temp_dir.h"

using zor_test::TempDir;

namespace {

class ProfileTest : public testing::Test {
 protected:
  // The writer is local, so it is gone before a test opens its Profile on the same file. Tests
  // rely on exactly two applications, APP and SECOND, and on LIST having three tokens.
  void SetUp() override {
    IProfile writer(path.c_str());
    writer.addOrReplaceElementWithKey("LIST", IString("a,b,c"), "APP");
    writer.addOrReplaceElementWithKey("OTHER", IString("x;y"), "APP");
    writer.addOrReplaceElementWithKey("COUNT", 42L, "APP");
    writer.addOrReplaceElementWithKey("KEY", IString("v"), "SECOND");
  }
  // Changes the file behind the profile's back.
  void writeBehind(const char* key, const char* value, const char* app = "APP") {
    // The write goes through a separate temporary IProfile, so the Profile under test keeps its
    // cached element and its lastError.
    IProfile(path.c_str()).addOrReplaceElementWithKey(key, IString(value), app);
  }

  // dir has to be declared before path: members are initialised in declaration order, and path is
  // built from dir.
  TempDir dir;
  std::string path = dir.file("test.ini");
};

// Exposes the pattern match of the actual element.
class ProbeProfile : public Profile {
 public:
  using Profile::actualElementIs;
  using Profile::Profile;
};

}  // namespace

TEST_F(ProfileTest, NextTokenWalksTheValueAndRestartsAfterAnotherKey) {
  Profile profile(path.c_str());
  EXPECT_EQ(profile.nextTokenWithKey("LIST", ',', "APP"), "a");
  EXPECT_EQ(profile.nextTokenWithKey("LIST", ',', "APP"), "b");
  // There is one cached element with one token cursor. Reading OTHER replaces it, so the next LIST
  // call starts at "a" again instead of going on with "c".
  EXPECT_EQ(profile.nextTokenWithKey("OTHER", ';', "APP"), "x");
  EXPECT_EQ(profile.nextTokenWithKey("LIST", ',', "APP"), "a");
  EXPECT_EQ(profile.nextTokenWithKey("LIST", ',', "APP"), "b");
  EXPECT_EQ(profile.nextTokenWithKey("LIST", ',', "APP"), "c");
  EXPECT_THROW(profile.nextTokenWithKey("LIST", ',', "APP"), NoSuchTokenException);
  // The exception did not rewind the cursor: LIST is still used up, so the default is returned and
  // not "a".
  EXPECT_EQ(profile.getNextTokenWithKey("LIST", ',', "none", "APP"), "none");
}

TEST_F(ProfileTest, RepeatedReadsComeFromTheCacheUntilAnotherKeyIsRead) {
  Profile profile(path.c_str());
  EXPECT_EQ(profile.elementWithKey("LIST", "APP"), "a,b,c");
  writeBehind("LIST", "changed");
  EXPECT_EQ(profile.elementWithKey("LIST", "APP"), "a,b,c");
  // The const overload reads the file and sees the new value, while the non-const one above
  // answered from the cache.
  EXPECT_EQ(std::as_const(profile).elementWithKey("LIST", "APP"), "changed");
  // Reading another key pushes LIST out of the cache, which is what makes the following read fetch
  // "changed" from the file.
  EXPECT_EQ(profile.elementWithKey("OTHER", "APP"), "x;y");
  EXPECT_EQ(profile.elementWithKey("LIST", "APP"), "changed");
}

TEST_F(ProfileTest, TokenByIndex) {
  Profile profile(path.c_str());
  // Token indexes count from 1, and the indexed read moves the same cursor that nextTokenWithKey
  // uses, hence "c" in the next call.
  EXPECT_EQ(profile.tokenWithKey("LIST", 2, ',', "APP"), "b");
  EXPECT_EQ(profile.nextTokenWithKey("LIST", ',', "APP"), "c");
  EXPECT_THROW(profile.tokenWithKey("LIST", 4, ',', "APP"), NoSuchTokenException);
  EXPECT_EQ(profile.getTokenWithKey("LIST", 4, ',', "d", "APP"), "d");
  // The default plays two parts. For an existing key with too few tokens it is the answer itself,
  // as "d" above; for a missing key it takes the place of the whole value and is split, so token 2
  // of "p,q" is "q".
  EXPECT_EQ(profile.getTokenWithKey("MISSING", 2, ',', "p,q", "APP"), "q");
}

TEST_F(ProfileTest, MissingKeyWithDefaultBecomesTheElement) {
  Profile profile(path.c_str());
  EXPECT_EQ(profile.getElementWithKey("MISSING", "x", "APP"), "x");
  // The default hides the missing key from the caller, but the reason stays readable in lastError.
  EXPECT_EQ(profile.lastError(), static_cast<unsigned long>(ENOENT));
  writeBehind("MISSING", "from,file");
  // The default "x" is now the cached element, so the value written to the file meanwhile is not
  // seen. It has a single token, and the second call therefore throws.
  EXPECT_EQ(profile.nextTokenWithKey("MISSING", ',', "APP"), "x");
  EXPECT_THROW(profile.nextTokenWithKey("MISSING", ',', "APP"), NoSuchTokenException);
  EXPECT_THROW(profile.elementWithKey("GONE", "APP"), IException);
}

TEST_F(ProfileTest, IntegersWithAndWithoutDefault) {
  Profile profile(path.c_str());
  EXPECT_EQ(profile.integerWithKey("COUNT", "APP"), 42);
  EXPECT_EQ(profile.getIntegerWithKey("COUNT", 7, "APP"), 42);
  EXPECT_EQ(profile.getIntegerWithKey("NONE", 7, "APP"), 7);
  EXPECT_THROW(profile.integerWithKey("NONE", "APP"), IException);
}

TEST_F(ProfileTest, StringWriteUpdatesTheElementIntegerWriteDoesNot) {
  Profile profile(path.c_str());
  EXPECT_EQ(profile.nextTokenWithKey("LIST", ',', "APP"), "a");
  profile.addOrReplaceElementWithKey("LIST", IString("new,value"), "APP");
  // The file now says "behind", so the two reads that follow can only be answered from the element
  // that the string write stored. The cursor starts over too: the next token is "new", although
  // one token of the old value had been taken.
  writeBehind("LIST", "behind");
  EXPECT_EQ(profile.elementWithKey("LIST", "APP"), "new,value");
  EXPECT_EQ(profile.nextTokenWithKey("LIST", ',', "APP"), "new");

  // An integer write reaches the file but leaves the cached string alone, so until another key is
  // read the cached and the const read give different answers.
  profile.addOrReplaceElementWithKey("LIST", 5L, "APP");
  EXPECT_EQ(profile.elementWithKey("LIST", "APP"), "new,value");
  EXPECT_EQ(std::as_const(profile).elementWithKey("LIST", "APP"), "5");
}

TEST_F(ProfileTest, DeletingDiscardsTheElement) {
  Profile profile(path.c_str());
  EXPECT_EQ(profile.elementWithKey("LIST", "APP"), "a,b,c");
  // Without discarding the element, the next read would still answer "a,b,c" from the cache for a
  // key that no longer exists.
  profile.deleteElementWithKey("LIST", "APP");
  EXPECT_THROW(profile.elementWithKey("LIST", "APP"), IException);
  // This read makes KEY the cached element, so that deleting its whole application is tested
  // against a filled cache as well.
  EXPECT_EQ(profile.elementWithKey("KEY", "SECOND"), "v");
  profile.deleteElementWithApplication("SECOND");
  EXPECT_FALSE(profile.containsApplication("SECOND"));
  EXPECT_THROW(profile.elementWithKey("KEY", "SECOND"), IException);
}

TEST_F(ProfileTest, DefaultApplicationAndCursor) {
  Profile profile(path.c_str());
  EXPECT_EQ(profile.defaultApplicationName(), "");
  profile.setDefaultApplicationName("APP");
  EXPECT_EQ(profile.defaultApplicationName(), "APP");
  EXPECT_EQ(profile.elementWithKey("OTHER"), "x;y");
  profile.addOrReplaceElementWithKey("NEW", IString("n"));
  EXPECT_EQ(profile.elementWithKey("NEW", "APP"), "n");
  // A null application name stands for the default application, just as leaving the argument out
  // does in the calls above.
  EXPECT_TRUE(profile.containsApplication(nullptr));
  EXPECT_EQ(profile.numberOfApplications(), 2u);
  std::vector<std::string> names;
  // The cursor works on the underlying IProfile and is given no application here, so it walks
  // application names instead of keys. It has to be set to the first entry before isValid is
  // asked.
  Profile::Cursor cursor(profile.iprofile());
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    names.push_back(profile.applicationOrKeyAt(cursor).str());
  EXPECT_EQ(names, (std::vector<std::string>{"APP", "SECOND"}));
}

TEST_F(ProfileTest, ActualElementMatchesPatterns) {
  ProbeProfile profile(path.c_str());
  // Nothing has been read yet, so even the exact names do not match.
  EXPECT_FALSE(profile.actualElementIs("LIST", "APP"));
  profile.elementWithKey("LIST", "APP");
  EXPECT_TRUE(profile.actualElementIs("LIST", "APP"));
  EXPECT_TRUE(profile.actualElementIs("L*", "A?P"));
  EXPECT_TRUE(profile.actualElementIs("*", "*"));
  // With one argument the pattern is held against the application name; the key of the element is
  // LIST.
  EXPECT_TRUE(profile.actualElementIs("APP"));
  // A pattern must cover the whole name: "LIS" does not match LIST, whereas "L*" does.
  EXPECT_FALSE(profile.actualElementIs("LIS", "APP"));
  EXPECT_FALSE(profile.actualElementIs("LIST", "AP"));
  EXPECT_FALSE(profile.actualElementIs("LIST", nullptr));  // no default application
  profile.setDefaultApplicationName("APP");
  EXPECT_TRUE(profile.actualElementIs("?IST", nullptr));
}

TEST(ProfileWithoutFile, AnswersDefaultsOrRaises) {
  // A Profile without a file has three behaviours: calls with a default return it, writes and
  // deletes do nothing and leave lastError at 0, and reads without a default raise
  // InvalidProfileException.
  Profile profile;
  EXPECT_EQ(profile.numberOfApplications(), 0u);
  EXPECT_FALSE(profile.containsApplication("APP"));
  EXPECT_EQ(profile.defaultApplicationName(), "");
  profile.setDefaultApplicationName("APP");
  EXPECT_EQ(profile.defaultApplicationName(), "");
  EXPECT_EQ(profile.getElementWithKey("K", "dflt", "APP"), "dflt");
  EXPECT_EQ(profile.getIntegerWithKey("K", 9, "APP"), 9);
  // The default is split as if it were the stored value, so token 2 of "d1,d2" is "d2".
  EXPECT_EQ(profile.getTokenWithKey("K", 2, ',', "d1,d2", "APP"), "d2");
  EXPECT_EQ(profile.getNextTokenWithKey("K", ',', "d1,d2", "APP"), "d1");
  profile.addOrReplaceElementWithKey("K", IString("v"), "APP");
  profile.addOrReplaceElementWithKey("K", 1L, "APP");
  profile.deleteElementWithKey("K", "APP");
  profile.deleteElementWithApplication("APP");
  EXPECT_EQ(profile.lastError(), 0u);
  try {
    profile.elementWithKey("K", "APP");
    FAIL() << "no exception";
  } catch (const InvalidProfileException& exception) {
    EXPECT_STREQ(exception.text(), "NULL-Profile");
    EXPECT_STREQ(exception.name(), "InvalidProfileException");
    EXPECT_EQ(exception.errorId(), 0u);
  }
  EXPECT_THROW(std::as_const(profile).elementWithKey("K", "APP"), InvalidProfileException);
  EXPECT_THROW(profile.integerWithKey("K", "APP"), InvalidProfileException);
  EXPECT_THROW(profile.tokenWithKey("K", 1, ',', "APP"), InvalidProfileException);
  EXPECT_THROW(profile.nextTokenWithKey("K", ',', "APP"), InvalidProfileException);
  EXPECT_THROW(profile.iprofile(), InvalidProfileException);
}

TEST(ProfileWithoutFile, OpeningInAMissingDirectoryFails) {
  testing::internal::CaptureStderr();
  Profile profile("/nonexistent-zor-dir/settings.ini");
  std::string errors = testing::internal::GetCapturedStderr();
  // The constructor does not throw; it prints the error and keeps its number. 4384 is 0x1120, and
  // both the message and the German text show it in hexadecimal.
  EXPECT_EQ(profile.lastError(), 4384u);
  EXPECT_NE(errors.find("Profile::Profile, Exc: "), std::string::npos) << errors;
  EXPECT_NE(errors.find(",id: 1120\n"), std::string::npos) << errors;
  EXPECT_EQ(profile.numberOfApplications(), 0u);
  EXPECT_EQ(profile.savingErrorText("settings.ini"),
            "settings.ini konnte nicht gespeichert werden.\nVerzeichnis ungültig oder Dateiname zu lang.\n"
            "(Fehler 0x1120)");
}

TEST_F(ProfileTest, FailedWritesAreAbsorbedWithTheirMessage) {
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  Profile profile(path.c_str());
  // Fills the cache before the write that fails, so that the later read can show whether the lost
  // value got into it.
  EXPECT_EQ(profile.elementWithKey("LIST", "APP"), "a,b,c");
  testing::internal::CaptureStderr();
  profile.addOrReplaceElementWithKey("LIST", IString("lost"), "APP");
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(profile.lastError(), 5391u);
  // rfind with start 0 finds the text only at the very beginning, so this checks a prefix. The
  // number 5391 is 0x150F.
  EXPECT_EQ(errors.rfind("Profile::addOrReplaceElementWithKey, Exc: ", 0), 0u) << errors;
  EXPECT_NE(errors.find(", id: 150F\n"), std::string::npos) << errors;
  EXPECT_EQ(profile.elementWithKey("LIST", "APP"), "a,b,c");  // the cache does not claim the lost write
  EXPECT_EQ(profile.savingErrorText("d.ini"),
            "d.ini konnte nicht gespeichert werden.\nDatei / Datenträger schreibgeschützt.\n(Fehler 0x150F)");

  testing::internal::CaptureStderr();
  profile.addOrReplaceElementWithKey("N", 1L, "APP");
  // On the same read-only file the integer write prints no message, unlike the string write.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Makes the file writable again, so that the following errors come from the missing names and
  // not from the file mode.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);

  testing::internal::CaptureStderr();
  profile.deleteElementWithApplication("NOSUCHAPP");
  errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(profile.lastError(), static_cast<unsigned long>(ENOENT));
  EXPECT_EQ(errors.rfind("Profile::deleteElementWithApplication, Exc: ", 0), 0u) << errors;
  // ENOENT is 2, and for this number the text has no explaining line between the first line and
  // the code.
  EXPECT_EQ(profile.savingErrorText("e.ini"), "e.ini konnte nicht gespeichert werden.\n(Fehler 0x2)");

  testing::internal::CaptureStderr();
  profile.deleteElementWithKey("NOSUCHKEY", "APP");
  errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors.rfind("Profile::deleteElementWithKey, Exc: ", 0), 0u) << errors;

  testing::internal::CaptureStderr();
  EXPECT_FALSE(profile.containsApplication(nullptr));  // no default application: absorbed
  errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(profile.lastError(), static_cast<unsigned long>(EINVAL));
  EXPECT_EQ(errors.rfind("Profile::containsApplication, Exc: ", 0), 0u) << errors;
}

TEST_F(ProfileTest, CopiesOpenTheSameFileWithoutTheElement) {
  Profile original(path.c_str());
  original.setDefaultApplicationName("APP");
  EXPECT_EQ(original.nextTokenWithKey("LIST", ','), "a");
  Profile copy(original);
  EXPECT_EQ(copy.defaultApplicationName(), "APP");
  // The copy took over the default application but not the element or its cursor: it starts at
  // "a", where the original would go on with "b".
  EXPECT_EQ(copy.nextTokenWithKey("LIST", ','), "a");
  copy.addOrReplaceElementWithKey("FROMCOPY", IString("1"));
  // FROMCOPY is not the element the original has cached, so it is read from the file that both
  // share.
  EXPECT_EQ(original.elementWithKey("FROMCOPY"), "1");

  Profile empty;
  Profile assigned(path.c_str());
  // Assigning an empty profile takes the file away, and assigning the original afterwards opens it
  // again.
  assigned = empty;
  EXPECT_THROW(assigned.iprofile(), InvalidProfileException);
  assigned = original;
  EXPECT_EQ(assigned.nextTokenWithKey("LIST", ','), "a");
  Profile& same = assigned;
  // Self-assignment must keep the element and its cursor. Handled like an ordinary copy it would
  // start over, and the next token would be "a" instead of "b".
  assigned = same;
  EXPECT_EQ(assigned.nextTokenWithKey("LIST", ','), "b");
}

// LZH: members unpacked from memory (-lh0-, -lh4-, -lh5-, level 1), failures
// on damaged members, and extraction of archives with dates and times.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "lzh_archive.h"
#include "lzh_member.h"
#include "test_support.h"

using namespace satfeed;
using namespace satfeed_test;

namespace {

TEST(LzhMember, UnpacksRealArchivesOfEveryMethod) {
  struct Case {
    const char* archive;
    const char* original;
    const char* method;
  };
  // The same text is packed with -lh5- and -lh4- and once under a level 1 header, so a failure in
  // a single case points to the method or to the header parsing.
  for (const Case& c : {Case{"lh5.lzh", "kurse.txt", "-lh5-"}, Case{"lh4.lzh", "kurse.txt", "-lh4-"},
                        Case{"level1.lzh", "kurse.txt", "-lh5-"}, Case{"lh0.lzh", "tiny.dat", "-lh0-"}}) {
    SCOPED_TRACE(c.archive);
    const auto archive = readBytes(dataPath(c.archive));
    std::vector<std::uint8_t> out;
    LzhMemberHeader header;
    ASSERT_EQ(unpackLzhMember(archive.data(), archive.size(), out, &header), LzhStatus::ok);
    EXPECT_EQ(header.method, c.method);
    EXPECT_EQ(header.name, c.original);
    EXPECT_EQ(out, readBytes(dataPath(c.original)));
  }
}

TEST(LzhMember, DamagedMembersFailCleanly) {
  const auto good = readBytes(dataPath("lh5.lzh"));
  std::vector<std::uint8_t> out;
  // The name kurse.txt takes bytes 22 to 30 and the CRC follows it, so 30 bytes end inside the
  // header. The next call cuts off packed data that the header still announces.
  EXPECT_EQ(unpackLzhMember(good.data(), 30, out), LzhStatus::tooShort);
  EXPECT_EQ(unpackLzhMember(good.data(), good.size() - 100, out), LzhStatus::tooShort);

  auto badHeader = good;
  // Byte 10 is covered by the header checksum in byte 1, which is not renewed here.
  badHeader[10] ^= 1;
  EXPECT_EQ(unpackLzhMember(badHeader.data(), badHeader.size(), out), LzhStatus::badHeader);

  auto altered = good;
  altered[altered.size() - 200] ^= 0x10;
  const LzhStatus status = unpackLzhMember(altered.data(), altered.size(), out);
  // A flipped bit in the packed data may make the stream undecodable or may only yield wrong
  // bytes, which the CRC then catches; both answers are right.
  EXPECT_TRUE(status == LzhStatus::crcMismatch || status == LzhStatus::broken);

  const auto lh1 = readBytes(dataPath("lh1.lzh"));
  EXPECT_EQ(unpackLzhMember(lh1.data(), lh1.size(), out), LzhStatus::unsupportedMethod);

  const std::uint8_t end[] = {0};
  EXPECT_EQ(unpackLzhMember(end, 1, out), LzhStatus::endOfArchive);
  // A header too short for its own fields (found by fuzzing).
  const std::uint8_t tiny[] = {0x01, 0x00, 0x00, 0x29, 0x05, 0x7a, 0xe8, 0x00, 0x00, 0x00, 0x0a};
  // With a header length of 1 the checksum covers only byte 2, which is 0 and equals byte 1. The
  // checksum alone would therefore let this header pass.
  EXPECT_EQ(unpackLzhMember(tiny, sizeof tiny, out), LzhStatus::badHeader);
}

TEST(LzhMember, GarbageStreamsNeverOverrun) {
  // A valid -lh5- header in front of random packed data of every length.
  auto archive = readBytes(dataPath("lh5.lzh"));
  // The length in byte 0 does not count the first two bytes, hence the 2. Everything before
  // dataStart stays as it was, so the header checksum still holds.
  const std::size_t dataStart = archive[0] + 2u;
  std::uint32_t state = 12345;
  for (std::size_t i = dataStart; i < archive.size(); ++i) {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat after a few steps, so the byte is taken from bits 16
    // to 23.
    archive[i] = static_cast<std::uint8_t>(state >> 16);
  }
  std::vector<std::uint8_t> out;
  for (std::size_t length = dataStart; length <= archive.size(); length += 97)
    EXPECT_NE(unpackLzhMember(archive.data(), length, out), LzhStatus::ok);
}

class LzhArchiveTest : public ::testing::Test {
 protected:
  std::string place(const char* fixture) {
    const std::string path = dir.path() + "archive.lzh";
    // MNOS2Ex deletes the archive it is given, so it gets a copy and the fixture survives.
    // Overwriting lets one test place several archives in turn.
    std::filesystem::copy_file(dataPath(fixture), path, std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  TempDir dir;
};

TEST_F(LzhArchiveTest, UnpacksIntoItsDirectoryWithDateAndTimeAndDeletesTheArchive) {
  const std::string archive = place("lh5.lzh");
  EXPECT_EQ(MNOS2Ex(archive), 0);
  EXPECT_FALSE(exists(archive));
  EXPECT_EQ(readBytes(dir.path() + "kurse.txt"), readBytes(dataPath("kurse.txt")));
  const std::tm when = localModification(dir.path() + "kurse.txt");
  EXPECT_EQ(when.tm_year + 1900, 2019);
  EXPECT_EQ(when.tm_mon + 1, 3);
  EXPECT_EQ(when.tm_mday, 14);
  EXPECT_EQ(when.tm_hour, 15);
  EXPECT_EQ(when.tm_min, 26);
  // The DOS time in the header counts in steps of two seconds, so only even seconds can be
  // expected back; 52 is stored as 26.
  EXPECT_EQ(when.tm_sec, 52);
}

TEST_F(LzhArchiveTest, UnpacksEveryMemberIncludingASmallLastOne) {
  MNOS2Ex(place("three.lzh"));
  for (const char* name : {"longername.txt", "mid.txt", "x.txt"})
    EXPECT_EQ(readBytes(dir.path() + name), readBytes(dataPath(name))) << name;
  MNOS2Ex(place("lh0.lzh"));  // one member of 16 bytes: well under 103 bytes from the end
  EXPECT_EQ(readBytes(dir.path() + "tiny.dat"), readBytes(dataPath("tiny.dat")));
}

TEST_F(LzhArchiveTest, AFailingMemberKeepsTheOnesBeforeIt) {
  auto bytes = readBytes(dataPath("two.lzh"));
  bytes[bytes.size() - 300] ^= 0x44;  // inside the second member's data
  const std::string archive = dir.path() + "archive.lzh";
  writeBytes(archive, bytes);
  MNOS2Ex(archive);
  EXPECT_EQ(readBytes(dir.path() + "a.txt"), readBytes(dataPath("a.txt")));
  // The damaged member must not leave a partly written file behind, and the archive goes away
  // although it was not unpacked completely.
  EXPECT_FALSE(exists(dir.path() + "kurse.txt"));
  EXPECT_FALSE(exists(archive));
}

TEST_F(LzhArchiveTest, UnsupportedMethodUnpacksNothingButDeletesTheArchive) {
  const std::string archive = place("lh1.lzh");
  // An archive that cannot be unpacked at all is deleted too, so it is not there for a second
  // attempt.
  MNOS2Ex(archive);
  EXPECT_FALSE(exists(dir.path() + "kurse.txt"));
  EXPECT_FALSE(exists(archive));
}

TEST_F(LzhArchiveTest, MemberNamesStayInTheArchiveDirectory) {
  // Rename the member of lh0.lzh to "../a.dat" (same length as "tiny.dat")
  // and fix the header checksum.
  auto bytes = readBytes(dataPath("lh0.lzh"));
  const std::string name = "../a.dat";
  // The new name must be as long as the old one, because the length in byte 21 and the header size
  // stay unchanged.
  ASSERT_EQ(name.size(), bytes[21]);
  std::copy(name.begin(), name.end(), bytes.begin() + 22);
  std::uint8_t sum = 0;
  for (std::size_t i = 2; i < bytes[0] + 2u; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  bytes[1] = sum;
  // The archive lies one level down, so a member that escaped through ../ would land in the
  // temporary directory, where the test can look for it.
  std::filesystem::create_directory(dir.path() + "inner");
  const std::string archive = dir.path() + "inner/archive.lzh";
  writeBytes(archive, bytes);
  MNOS2Ex(archive);
  EXPECT_FALSE(exists(dir.path() + "a.dat"));
  EXPECT_FALSE(exists(archive));
}

}  // namespace

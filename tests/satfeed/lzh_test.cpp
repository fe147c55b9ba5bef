// LZH: members unpacked from memory (-lh0-, -lh4-, -lh5-, level 1), failures
// on damaged members, and extraction of archives with dates and times.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "event_log.h"
#include "lzh_archive.h"
#include "lzh_member.h"
#include "test_support.h"

using namespace satfeed;
using namespace satfeed_test;

namespace {

// One table drives the test, so a fixture is added as one row. The two ASSERT-free checks after
// unpacking compare the parsed header fields, the last one the output bytes.
TEST(LzhMember, UnpacksRealArchivesOfEveryMethod) {
  struct Case {
    const char* archive;
    const char* original;
    const char* method;
  };
  for (const Case& c : {Case{"lh5.lzh", "kurse.txt", "-lh5-"}, Case{"lh4.lzh", "kurse.txt", "-lh4-"},
                        Case{"level1.lzh", "kurse.txt", "-lh5-"}, Case{"lh0.lzh", "tiny.dat", "-lh0-"}}) {
    SCOPED_TRACE(c.archive);
    const auto archive = readBytes(dataPath(c.archive));
    std::vector<std::uint8_t> out;
    LzhMemberHeader header;
    // ASSERT because the checks below read header and out; a failure here also skips the rows
    // after this one, and the trace above names the archive.
    ASSERT_EQ(unpackLzhMember(archive.data(), archive.size(), out, &header), LzhStatus::ok);
    EXPECT_EQ(header.method, c.method);
    EXPECT_EQ(header.name, c.original);
    EXPECT_EQ(out, readBytes(dataPath(c.original)));
  }
}

TEST(LzhMember, DamagedMembersFailCleanly) {
  const auto good = readBytes(dataPath("lh5.lzh"));
  std::vector<std::uint8_t> out;
  // The name starts at byte 22 and "kurse.txt" has 9 bytes, so 30 bytes end inside the name: the
  // header itself is cut, while the next call loses the tail of the packed data.
  EXPECT_EQ(unpackLzhMember(good.data(), 30, out), LzhStatus::tooShort);
  EXPECT_EQ(unpackLzhMember(good.data(), good.size() - 100, out), LzhStatus::tooShort);

  auto badHeader = good;
  // The header checksum is the byte sum from byte 2 on. Flipping the lowest bit of byte 10 moves
  // that sum by one, so it no longer equals byte 1.
  badHeader[10] ^= 1;
  EXPECT_EQ(unpackLzhMember(badHeader.data(), badHeader.size(), out), LzhStatus::badHeader);

  auto altered = good;
  altered[altered.size() - 200] ^= 0x10;
  const LzhStatus status = unpackLzhMember(altered.data(), altered.size(), out);
  // Which of the two comes out depends on where the flipped bit leads the decoder: the code stream
  // may become impossible, or it may decode to the end and give wrong bytes.
  EXPECT_TRUE(status == LzhStatus::crcMismatch || status == LzhStatus::broken);

  const auto lh1 = readBytes(dataPath("lh1.lzh"));
  EXPECT_EQ(unpackLzhMember(lh1.data(), lh1.size(), out), LzhStatus::unsupportedMethod);

  // A size byte of 0 where a header would start is the end mark, which has its own status so that
  // callers can tell it from damage.
  const std::uint8_t end[] = {0};
  EXPECT_EQ(unpackLzhMember(end, 1, out), LzhStatus::endOfArchive);
  // A header too short for its own fields (found by fuzzing).
  const std::uint8_t tiny[] = {0x01, 0x00, 0x00, 0x29, 0x05, 0x7a, 0xe8, 0x00, 0x00, 0x00, 0x0a};
  // The size byte 1 lets the checksum cover byte 2 alone, and that byte is 0 like the stored sum.
  // The checksum therefore matches, and the header has to be turned down for its length.
  EXPECT_EQ(unpackLzhMember(tiny, sizeof tiny, out), LzhStatus::badHeader);
}

TEST(LzhMember, GarbageStreamsNeverOverrun) {
  // A valid -lh5- header in front of random packed data of every length.
  auto archive = readBytes(dataPath("lh5.lzh"));
  // The size byte counts neither itself nor the checksum byte, hence the 2. Everything before this
  // offset stays intact, so failures come from the data and not from the header.
  const std::size_t dataStart = archive[0] + 2u;
  std::uint32_t state = 12345;
  for (std::size_t i = dataStart; i < archive.size(); ++i) {
    // A fixed seed and unsigned arithmetic modulo 2^32 give the same bytes on every run. The next
    // line takes bits 16 to 23, since the low bits of such a generator repeat after short periods.
    state = state * 1103515245u + 12345u;
    archive[i] = static_cast<std::uint8_t>(state >> 16);
  }
  std::vector<std::uint8_t> out;
  // The first length is the bare header with no packed byte; steps of 97 then move the cut through
  // the stream.
  for (std::size_t length = dataStart; length <= archive.size(); length += 97)
    EXPECT_NE(unpackLzhMember(archive.data(), length, out), LzhStatus::ok);
}

using Bytes = std::vector<std::uint8_t>;

// The member of a one-member fixture (end mark dropped) under another name,
// its header size and checksum made right again.
Bytes renamedMember(const char* fixture, const std::string& name) {
  Bytes bytes = readBytes(dataPath(fixture));
  LzhMemberHeader header;
  // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which does not
  // compile in a function returning Bytes.
  EXPECT_EQ(parseLzhMemberHeader(bytes.data(), bytes.size(), header), LzhStatus::ok);
  // Cut before the name is exchanged, because dataOffset and dataLength describe the fixture's own
  // layout and no longer fit once the name length changes.
  bytes.resize(header.dataOffset + header.dataLength);
  bytes.erase(bytes.begin() + 22, bytes.begin() + 22 + header.nameLength);
  bytes.insert(bytes.begin() + 22, name.begin(), name.end());
  // Example: "tiny.dat" (8) replaced by "a.dat" (5) lowers the size byte by 3, and
  // "ok\dirx\file.txt" (16) raises it by 8. The field is one byte, so the whole header must stay
  // within 255.
  bytes[0] = static_cast<std::uint8_t>(bytes[0] - header.nameLength + name.size());
  bytes[21] = static_cast<std::uint8_t>(name.size());
  // Summed last, since the new size byte sets the range and the name and its length byte are part
  // of the sum. It wraps modulo 256.
  std::uint8_t sum = 0;
  for (std::size_t i = 2; i < bytes[0] + 2u; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  bytes[1] = sum;
  return bytes;
}

// GoogleTest builds a new fixture object for each test, so directory and event log are not shared
// between tests. Archives get the fixed name archive.lzh; a second one placed in the same test
// takes the path of the first.
class LzhArchiveTest : public ::testing::Test {
 protected:
  std::string place(const char* fixture) {
    const std::string path = dir.path() + "archive.lzh";
    std::filesystem::copy_file(dataPath(fixture), path, std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  std::string placeMembers(const std::vector<Bytes>& members) {
    Bytes archive;
    for (const Bytes& m : members) archive.insert(archive.end(), m.begin(), m.end());
    // The members come without their end marks, so a single one closes the joined archive.
    archive.push_back(0);
    const std::string path = dir.path() + "archive.lzh";
    writeBytes(path, archive);
    return path;
  }
  // File names are appended to path() directly, so it has to end with a separator.
  TempDir dir;
  // Collects over the whole test: a second MNOS2Ex call adds to the events of the first, and
  // counts checked later include both.
  satfeed_test::EventLog events;
};

TEST_F(LzhArchiveTest, UnpacksIntoItsDirectoryWithDateAndTimeAndDeletesTheArchive) {
  const std::string archive = place("lh5.lzh");
  EXPECT_EQ(MNOS2Ex(archive), 0);
  EXPECT_FALSE(exists(archive));
  EXPECT_EQ(readBytes(dir.path() + "kurse.txt"), readBytes(dataPath("kurse.txt")));
  // LZH headers of level 0 and 1 store MS-DOS time, which counts seconds in steps of two; the even
  // 52 can therefore come back exactly. tm_year counts from 1900 and tm_mon from 0.
  const std::tm when = localModification(dir.path() + "kurse.txt");
  EXPECT_EQ(when.tm_year + 1900, 2019);
  EXPECT_EQ(when.tm_mon + 1, 3);
  EXPECT_EQ(when.tm_mday, 14);
  EXPECT_EQ(when.tm_hour, 15);
  EXPECT_EQ(when.tm_min, 26);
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
  // kurse.txt is the damaged second member: no file with partial or wrong content may stay behind,
  // and the archive is deleted all the same.
  EXPECT_FALSE(exists(dir.path() + "kurse.txt"));
  EXPECT_FALSE(exists(archive));
}

TEST_F(LzhArchiveTest, UnsupportedMethodUnpacksNothingButDeletesTheArchive) {
  const std::string archive = place("lh1.lzh");
  MNOS2Ex(archive);
  EXPECT_FALSE(exists(dir.path() + "kurse.txt"));
  EXPECT_FALSE(exists(archive));
}

TEST_F(LzhArchiveTest, MemberNamesStayInTheArchiveDirectory) {
  // Rename the member of lh0.lzh to "../a.dat" (same length as "tiny.dat")
  // and fix the header checksum.
  auto bytes = readBytes(dataPath("lh0.lzh"));
  const std::string name = "../a.dat";
  // Equal lengths leave the size byte and the data offset valid, so overwriting in place and
  // renewing the checksum is enough.
  ASSERT_EQ(name.size(), bytes[21]);
  std::copy(name.begin(), name.end(), bytes.begin() + 22);
  std::uint8_t sum = 0;
  for (std::size_t i = 2; i < bytes[0] + 2u; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  bytes[1] = sum;
  // With the archive one level down, "../a.dat" would land in the test's own directory, where the
  // check below can see it.
  std::filesystem::create_directory(dir.path() + "inner");
  const std::string archive = dir.path() + "inner/archive.lzh";
  writeBytes(archive, bytes);
  MNOS2Ex(archive);
  EXPECT_FALSE(exists(dir.path() + "a.dat"));
  EXPECT_FALSE(exists(archive));
}

TEST_F(LzhArchiveTest, AnArchiveThatUnpacksBeyondItsOutputLimitIsStoppedThere) {
  // Five members of 16 MiB of zeros, about 1 KiB each packed: 80 MiB in all.
  std::vector<Bytes> members;
  for (char n = '1'; n <= '5'; ++n)
    members.push_back(renamedMember("zeros.lzh", std::string("zero") + n + ".dat"));
  MNOS2Ex(placeMembers(members));
  // Four members make 64 MiB and fit the default limit; the fifth would bring the total to 80 MiB.
  for (const char* name : {"zero1.dat", "zero2.dat", "zero3.dat", "zero4.dat"})
    EXPECT_EQ(std::filesystem::file_size(dir.path() + name), 16u << 20) << name;
  EXPECT_FALSE(exists(dir.path() + "zero5.dat"));
  const auto refused = events.of(SATFEED_EVENT_REFUSED);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].subject, "zero5.dat");
  EXPECT_NE(refused[0].reason.find("more than its limit"), std::string::npos) << refused[0].reason;

  // A smaller limit, as the settings give it.
  MNOS2Ex(placeMembers(members), ArchiveLimits{20u << 20, kLzhMaxArchiveMembers});
  // The log still holds the first run's refusal, so this run added exactly one: zero1.dat fits
  // into 20 MiB, zero2.dat would reach 32, and the members after it are not reported one by one.
  EXPECT_EQ(events.of(SATFEED_EVENT_REFUSED).size(), 2u);
}

TEST_F(LzhArchiveTest, MembersBeyondTheLimitOfAnArchiveAreRefused) {
  std::vector<Bytes> members;
  // The <= is needed: it makes one member more than the limit, 0000.dat to 1024.dat. The names and
  // the reason text below assume a limit of 1024 and must follow the constant.
  for (unsigned n = 0; n <= kLzhMaxArchiveMembers; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%04u.dat", n);
    members.push_back(renamedMember("lh0.lzh", name));
  }
  MNOS2Ex(placeMembers(members));
  EXPECT_TRUE(exists(dir.path() + "1023.dat"));
  EXPECT_FALSE(exists(dir.path() + "1024.dat"));
  const auto refused = events.of(SATFEED_EVENT_REFUSED);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].reason.find("more than 1024 members"), std::string::npos) << refused[0].reason;

  // Without clearing, 0001.dat and 0002.dat from the first run would decide the checks of the
  // second.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry);
  MNOS2Ex(placeMembers({members[0], members[1], members[2]}), ArchiveLimits{kLzhMaxArchiveOutput, 2});
  EXPECT_TRUE(exists(dir.path() + "0001.dat"));
  EXPECT_FALSE(exists(dir.path() + "0002.dat"));
}

TEST_F(LzhArchiveTest, RefusedAndDamagedMembersAreReportedAndTheNextOnesUnpacked) {
  Bytes damaged = renamedMember("lh5.lzh", "kurse.txt");
  damaged[damaged.size() - 300] ^= 0x44;
  // Good, unsupported, damaged, refused, good: the last member shows that none of the three
  // failures stops the archive, because their headers still tell where the next one starts.
  MNOS2Ex(placeMembers({renamedMember("lh0.lzh", "a.dat"), renamedMember("lh1.lzh", "kurse1.txt"), damaged,
                        renamedMember("lh0.lzh", "../b.dat"), renamedMember("lh0.lzh", "b.dat")}));
  EXPECT_EQ(readBytes(dir.path() + "a.dat"), readBytes(dataPath("tiny.dat")));
  EXPECT_EQ(readBytes(dir.path() + "b.dat"), readBytes(dataPath("tiny.dat")));
  EXPECT_FALSE(exists(dir.path() + "kurse1.txt"));
  EXPECT_FALSE(exists(dir.path() + "kurse.txt"));
  // Unsupported and damaged members share this event, in archive order; a name leading out of the
  // directory is reported as refused instead.
  const auto lost = events.of(SATFEED_EVENT_NOT_REBUILT);
  ASSERT_EQ(lost.size(), 2u);
  EXPECT_EQ(lost[0].subject, "kurse1.txt");
  EXPECT_EQ(lost[0].reason, "archive member: method not supported");
  EXPECT_EQ(lost[1].subject, "kurse.txt");
  const auto refused = events.of(SATFEED_EVENT_REFUSED);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].subject, "../b.dat");
}

TEST_F(LzhArchiveTest, AMemberWhoseHeaderIsBrokenEndsTheArchiveWithAReport) {
  Bytes broken = renamedMember("lh0.lzh", "b.dat");
  broken[1] ^= 0xFF;  // header checksum: where the next member starts is unknown
  const std::string archive =
      placeMembers({renamedMember("lh0.lzh", "a.dat"), broken, renamedMember("lh0.lzh", "c.dat")});
  MNOS2Ex(archive);
  EXPECT_TRUE(exists(dir.path() + "a.dat"));
  EXPECT_FALSE(exists(dir.path() + "c.dat"));
  const auto lost = events.of(SATFEED_EVENT_NOT_REBUILT);
  ASSERT_EQ(lost.size(), 1u);
  // One report for the whole archive, under its path and not a member name, since the fields of a
  // broken header cannot be relied on.
  EXPECT_EQ(lost[0].subject, archive);
  EXPECT_NE(lost[0].reason.find("member header broken"), std::string::npos) << lost[0].reason;
}

TEST_F(LzhArchiveTest, MembersInFoldersAreDeliveredIntoFoldersBelowTheArchive) {
  std::filesystem::create_directory(dir.path() + "inner");
  Bytes archive;
  // Backslashes separate folders here. From inner, the third name goes into ok and then up twice,
  // so it would end as up.txt beside inner.
  for (const char* name : {"ok\\dirx\\file.txt", "ok\\second.txt", "ok\\..\\..\\up.txt"}) {
    const Bytes member = renamedMember("lh0.lzh", name);
    archive.insert(archive.end(), member.begin(), member.end());
  }
  archive.push_back(0);
  writeBytes(dir.path() + "inner/archive.lzh", archive);
  MNOS2Ex(dir.path() + "inner/archive.lzh");
  EXPECT_EQ(readBytes(dir.path() + "inner/ok/dirx/file.txt"), readBytes(dataPath("tiny.dat")));
  EXPECT_EQ(readBytes(dir.path() + "inner/ok/second.txt"), readBytes(dataPath("tiny.dat")));
  EXPECT_FALSE(exists(dir.path() + "up.txt"));
  EXPECT_EQ(events.of(SATFEED_EVENT_DELIVERED).size(), 2u);
  EXPECT_EQ(events.of(SATFEED_EVENT_REFUSED).size(), 1u);
}

}  // namespace

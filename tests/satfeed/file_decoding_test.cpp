// File decoding: header acceptance, interleave geometry, destinations by
// group and the whole decoding of receive files made by the transmitter.
#include "file_decoding.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "delivery_safety.h"
#include "destination.h"
#include "interleave.h"
#include "paths.h"
#include "receive_header.h"
#include "test_support.h"
#include "transmitter.h"
#include "zor/profile_store.h"

using namespace satfeed;
using namespace satfeed_test;

namespace {

TEST(ReceiveHeader, ChecksumOfTheExample) {
  const auto header = buildHeader("ab", 1, 0, 10);
  EXPECT_EQ(header.size(), 31u);
  // 226 is 0xE2, stored low byte first in bytes 16 and 17. Byte 22 holds the header length, here
  // 31; changing it to 32 or 0 makes the function return -1 instead of a sum.
  EXPECT_EQ(TestCheckSum(header.data()), 226);
  EXPECT_EQ(header[16], 0xE2);
  EXPECT_EQ(header[17], 0x00);
  auto badLength = header;
  badLength[22] = 32;
  EXPECT_EQ(TestCheckSum(badLength.data()), -1);
  badLength[22] = 0;
  EXPECT_EQ(TestCheckSum(badLength.data()), -1);
}

// The 25 characters of this name do not fit behind byte 22 of a 31-byte header, so the header
// grows to 62 bytes, two blocks' worth.
TEST(ReceiveHeader, LongNamesRunIntoTheExtension) {
  const std::string name = "\\daten\\kurse\\20240507.dat";
  TransmitFile file{name, 1, 0, std::vector<std::uint8_t>(500, 7)};
  const auto image = buildReceiveImage(file);
  const auto accepted = acceptHeader(image.data(), image.size());
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->base.lh, 62);
  EXPECT_EQ(accepted->name, name);
  auto damaged = image;
  damaged[25] ^= 0xFF;  // inside the front copy's name
  const auto second = acceptHeader(damaged.data(), damaged.size());
  ASSERT_TRUE(second);
  // Copy 2 is the trailer at the end of the image; it is undamaged and still yields the full name.
  EXPECT_EQ(second->copy, 2);
  EXPECT_EQ(second->name, name);
}

TEST(ReceiveHeader, VersionsAndSizesOutsideTheirRangeAreRejected) {
  for (std::uint16_t version : {0, 3}) {
    const auto image = buildReceiveImage(TransmitFile{"f", 1, 0, {1, 2, 3}});
    auto changed = image;
    changed[2] = static_cast<std::uint8_t>(version);
    // The one-letter name keeps the header at 31 bytes, so the trailer starts at size - 31. Both
    // copies are changed, since one good copy is enough for acceptance.
    changed[changed.size() - 31 + 2] = static_cast<std::uint8_t>(version);
    EXPECT_FALSE(acceptHeader(changed.data(), changed.size())) << version;
  }
  const auto image = buildReceiveImage(TransmitFile{"f", 2, 0, {1, 2, 3}});
  EXPECT_TRUE(acceptHeader(image.data(), image.size()));
  // 30 bytes are less than one header. The 64-byte piece below has its whole front header and is
  // still refused.
  EXPECT_FALSE(acceptHeader(image.data(), 30));
  const std::vector<std::uint8_t> shortFile(image.begin(), image.begin() + 64);
  EXPECT_FALSE(acceptHeader(shortFile.data(), shortFile.size()));
}

// The cases fit this rule: i0 is size / 239 rounded down, plus 1, but 0 below 239 bytes; fak is i0
// / 31 rounded up, at least 15; depth is fak * 31. For 250000 bytes: 1046 + 1 = 1047, then 34,
// then 1054.
TEST(Interleave, GeometryOfTheExamples) {
  struct Case {
    std::uint32_t size, i0, fak, depth;
  };
  for (const Case& c :
       {Case{1, 0, 15, 465}, Case{238, 0, 15, 465}, Case{239, 2, 15, 465}, Case{100000, 419, 15, 465},
        Case{118544, 497, 17, 527}, Case{250000, 1047, 34, 1054}}) {
    const Geometry g = interleaveGeometry(c.size);
    EXPECT_EQ(g.i0, c.i0) << c.size;
    EXPECT_EQ(g.fak, c.fak) << c.size;
    EXPECT_EQ(g.depth, c.depth) << c.size;
  }
  EXPECT_EQ(CalcDataFileSizeEx(31), 0u);
  EXPECT_EQ(CalcDataFileSizeEx(32), 30u);
}

// Each test gets a fresh fixture, and so its own directory, settings and decoder. Decoding is
// called directly, with no receiver thread.
class DecodingTest : public ::testing::Test {
 protected:
  DecodingTest() {
    for (const std::string& d : {dirs.recdat, dirs.update, dirs.user, dirs.chartUpdates})
      std::filesystem::create_directories(d);
  }

  // Writes the receive file of the (possibly damaged) image and decodes it.
  int decode(const std::vector<std::uint8_t>& image) {
    // The name is the same on every call, so a second decode starts from a complete new copy of
    // the image, whatever became of the first.
    const std::string rec = dirs.recdat + "07090806.rec";
    writeBytes(rec, image);
    // 1 means finished, even if nothing was delivered; 0 means try again later; kSetAside means
    // refused for good.
    return decoder.RSCopyFile(rec);
  }
  static std::vector<std::uint8_t> content(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> bytes(size);
    // i * 131 alone would repeat every 256 bytes. Mixing in i >> 7 stretches the period to 32768,
    // so misplaced blocks or columns show up in the comparison.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + seed) ^ (i >> 7));
    return bytes;
  }
  // Asks for the destination alone, without decoding. The image is undamaged, so acceptHeader
  // yields a value and can be dereferenced.
  Destination destinationOf(const std::string& name, std::uint32_t group) {
    const auto image = buildReceiveImage(TransmitFile{name, 1, group, {1}});
    return RSDestinationOfGroup(*acceptHeader(image.data(), image.size()), dirs, settings);
  }

  // Members are initialised in the order they are declared, and each one below uses those above
  // it: keep this order.
  TempDir dir;
  SatfeedSettings settings{dir.path() + "os2user.ini"};
  ReceiverDirectories dirs = makeReceiverDirectories(dir.path(), settings, dir.path() + "received/");
  FileDecoder decoder{dirs, settings};
};

TEST_F(DecodingTest, DestinationsByGroup) {
  // Written after the fixture made its settings. The d.dat case therefore also shows that pathUser
  // is read when a destination is asked for.
  zor::ProfileStore(dir.path() + "os2user.ini").writeString("SATFEED", "pathUser", dir.path() + "benutzer");
  struct Case {
    const char* name;
    std::uint32_t group;
    std::string expected;
  };
  // Groups 1 and 5 go to update, 2 to the chart updates, 50 to the user directory; 0, 8 and 99 go
  // to the delivery root. 0x10000 + 5 behaves like 5, so the upper half of the number does not
  // count. With a drive letter, just the last component is kept.
  const std::vector<Case> cases = {
      {"\\a.dat", 5, dirs.update + "a.dat"},
      {"sub\\b.dat", 1, dirs.update + "sub/b.dat"},
      {"c.dat", 2, dirs.chartUpdates + "c.dat"},
      {"\\d.dat", 50, dir.path() + "benutzer/d.dat"},
      {"\\x\\e.dat", 0, dirs.deliveryRoot + "x/e.dat"},
      {"f.dat", 99, dirs.deliveryRoot + "f.dat"},
      {"0x12345 wrong", 0x10000 + 5, dirs.update + "0x12345 wrong"},
      {"C:\\far\\away\\g.dat", 8, dirs.deliveryRoot + "g.dat"},
  };
  for (const Case& c : cases) {
    const Destination d = destinationOf(c.name, c.group);
    EXPECT_TRUE(d.accepted()) << c.name;
    EXPECT_EQ(d.path, c.expected) << c.name;
  }
  const std::string longComponent(kMaxNameComponent + 1, 'n');
  // Refused are parent steps, names without a last component, components starting with a dot,
  // control characters including 0x7f, and a component one character over the limit. Groups 0, 5
  // and 50 show that the rule does not depend on the destination.
  for (const std::string& refused : std::vector<std::string>{
           "..\\up.dat", "\\a\\..\\..\\up.dat", "C:\\x\\..", "sub\\", "a/../../b",
           ".config\\zor\\os2user.ini", "\\.bashrc", "a\\.hidden\\b", "C:\\.profile", ".",
           "evil\ndelivered /etc/shadow 1", "tab\there", "del\x7f", "\\d\\" + longComponent})
    for (std::uint32_t group : {0u, 5u, 50u})
      EXPECT_FALSE(destinationOf(refused, group).accepted()) << refused;
  // Dots inside a component are fine; ".." counts as a parent step when it is the whole component.
  // One leading backslash is accepted in the cases above, two are not.
  EXPECT_TRUE(destinationOf("a.b\\c..d", 0).accepted());
  EXPECT_FALSE(destinationOf("\\\\abs.dat", 5).accepted());
}

TEST_F(DecodingTest, CleanFileIsRebuiltAndDelivered) {
  const auto original = content(100000, 1);
  EXPECT_EQ(decode(buildReceiveImage(TransmitFile{"\\kurse.dat", 1, 5, original})), 1);
  EXPECT_EQ(readBytes(dirs.update + "kurse.dat"), original);
  EXPECT_EQ(readBytes(dirs.work + "test.clo"), original);
  EXPECT_EQ(readBytes(dirs.work + "test.dat"), original);
  // 100000 bytes give depth 465. Each codeword has 255 bytes: 239 of data and the 16 check bytes
  // counted for test.red.
  EXPECT_EQ(readBytes(dirs.work + "test.enc").size(), 465u * 255);
  EXPECT_EQ(readBytes(dirs.work + "test.red").size(), 465u * 16);
  EXPECT_EQ(decoder.correctedBytes(), 0u);
}

TEST_F(DecodingTest, FillersOf120LostBlocksAreRepaired) {
  const auto original = content(100000, 2);
  auto image = buildReceiveImage(TransmitFile{"lost.dat", 1, 0, original});
  // Blocks 400 to 519 are 3720 bytes, 8 in each of the 465 codewords, which is the limit of the
  // repair.
  std::fill(image.begin() + 31 * 400, image.begin() + 31 * 520, 0x30);
  EXPECT_EQ(decode(image), 1);
  EXPECT_EQ(readBytes(dirs.deliveryRoot + "lost.dat"), original);
  EXPECT_EQ(decoder.failedCodewords(), 0u);
  // Not exactly 3720: where the original byte was 0x30 already, the filler is no error and nothing
  // is corrected.
  EXPECT_GT(decoder.correctedBytes(), 3000u);
}

// 118544 is 239 * 496, and 496 is 16 * 31, so depth 496 would just hold the data. The geometry
// still takes 496 + 1 = 497, which rounds up to 17 * 31 = 527.
TEST_F(DecodingTest, ExactMultipleOf239UsesTheLargerDepth) {
  const auto original = content(118544, 3);
  EXPECT_EQ(decode(buildReceiveImage(TransmitFile{"m.dat", 1, 0, original})), 1);
  EXPECT_EQ(readBytes(dirs.deliveryRoot + "m.dat"), original);
  EXPECT_EQ(readBytes(dirs.work + "test.enc").size(), 527u * 255);
}

TEST_F(DecodingTest, OneByteFileAndDamagedFrontHeader) {
  auto image = buildReceiveImage(TransmitFile{"\\one.dat", 1, 6, {0x42}});
  std::fill(image.begin(), image.begin() + 31, 0x30);  // front header lost
  EXPECT_EQ(decode(image), 1);
  EXPECT_EQ(readBytes(dirs.update + "one.dat"), std::vector<std::uint8_t>{0x42});
}

TEST_F(DecodingTest, TooManyErrorsDeliverNothingButFinishTheFile) {
  const auto original = content(20000, 4);
  auto image = buildReceiveImage(TransmitFile{"bad.dat", 1, 0, original});
  std::fill(image.begin() + 31 * 10, image.begin() + 31 * 10 + 9 * 465, 0x30);  // 9 per codeword
  // The result is 1 although nothing is delivered: decoding the same bytes again would fail in the
  // same way, so the file is not kept for a retry.
  EXPECT_EQ(decode(image), 1);
  EXPECT_FALSE(exists(dirs.deliveryRoot + "bad.dat"));
  EXPECT_GT(decoder.failedCodewords(), 0u);
}

TEST_F(DecodingTest, BadHeadersAndRefusedNamesAreGivenUp) {
  auto image = buildReceiveImage(TransmitFile{"h.dat", 1, 0, content(1000, 5)});
  auto noHeader = image;
  // Byte 16 belongs to the checksum. It is changed in the front copy and the trailer, because
  // either one alone would be enough to accept the file.
  noHeader[16] ^= 1;
  noHeader[noHeader.size() - 31 + 16] ^= 1;
  EXPECT_EQ(decode(noHeader), 1);
  EXPECT_FALSE(exists(dirs.deliveryRoot + "h.dat"));
  // An unreadable header finishes the file with 1, while a readable one with a refused name sets
  // it aside.
  EXPECT_EQ(decode(buildReceiveImage(TransmitFile{"..\\up.dat", 1, 0, content(10, 6)})), kSetAside);
  EXPECT_FALSE(exists(dir.path() + "../up.dat"));
  EXPECT_EQ(decoder.RSCopyFile(dirs.recdat + "missing.rec"), 0);
}

TEST_F(DecodingTest, FailedDeliveryIsRetried) {
  std::filesystem::remove_all(dirs.update);
  std::filesystem::create_directories(dirs.update);  // recreated below
  // Without write permission no file can be created in the directory. This obstacle can go away,
  // so the result is a retry, not kSetAside.
  std::filesystem::permissions(dirs.update,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const auto image = buildReceiveImage(TransmitFile{"r.dat", 1, 1, content(500, 7)});
  const int result = decode(image);
  // Restored before anything is checked, so that the second decode can deliver and the temporary
  // directory can be removed.
  std::filesystem::permissions(dirs.update, std::filesystem::perms::owner_all);
  if (::geteuid() != 0) {
    EXPECT_EQ(result, 0);  // root writes anyway
  }
  EXPECT_EQ(decode(image), 1);
  EXPECT_TRUE(exists(dirs.update + "r.dat"));
}

TEST_F(DecodingTest, WorkingFilesThatCannotBeWrittenAreRetried) {
  const auto original = content(3000, 10);
  const auto image = buildReceiveImage(TransmitFile{"w.dat", 1, 0, original});
  // Earlier copies kept aside: what is in the way stays where it is.
  std::filesystem::create_directories(dirs.work);
  writeBytes(dirs.work + "test.en", {1});
  for (const char* blocked : {"test.dat", "test.enc", "test.clo"}) {
    SCOPED_TRACE(blocked);
    // From the second round on, the previous decode has left a file of this name, which must go
    // before a directory can take its place. Removing a missing file is no error.
    std::filesystem::remove(dirs.work + blocked);
    // A directory that is not empty can be neither opened for writing nor removed like a file, so
    // this holds even for root.
    std::filesystem::create_directories(dirs.work + blocked + "/in-the-way");
    EXPECT_EQ(decode(image), kRetryLater);
    EXPECT_FALSE(exists(dirs.deliveryRoot + "w.dat"));
    std::filesystem::remove_all(dirs.work + blocked);
    EXPECT_EQ(decode(image), kFinished);
    EXPECT_EQ(readBytes(dirs.deliveryRoot + "w.dat"), original);
    // Otherwise the next round would find this delivery and its check that nothing was delivered
    // would fail.
    std::filesystem::remove(dirs.deliveryRoot + "w.dat");
  }
}

// A delivery that can never succeed is refused once and set aside, not
// decoded again every polling cycle.
TEST_F(DecodingTest, DeliveryThatCannotSucceedIsSetAside) {
  // The target name is already a directory. In the second case a plain file stands where a
  // directory is needed. Waiting changes neither, hence kSetAside.
  std::filesystem::create_directories(dirs.deliveryRoot + "taken.dat");
  EXPECT_EQ(decode(buildReceiveImage(TransmitFile{"taken.dat", 1, 0, content(300, 8)})), kSetAside);
  std::filesystem::create_directories(dirs.deliveryRoot + "file");
  writeBytes(dirs.deliveryRoot + "file/plain", {1});
  EXPECT_EQ(decode(buildReceiveImage(TransmitFile{"file\\plain\\below.dat", 1, 0, content(300, 9)})),
            kSetAside);
}

TEST_F(DecodingTest, ArchivesAreUnpackedAfterDelivery) {
  const auto archive = readBytes(dataPath("three.lzh"));
  EXPECT_EQ(decode(buildReceiveImage(TransmitFile{"\\pack.lzh", 2, 5, archive})), 1);
  // After unpacking, the members lie beside the place where the archive was delivered, and the
  // archive itself is removed.
  EXPECT_FALSE(exists(dirs.update + "pack.lzh"));
  for (const char* name : {"longername.txt", "mid.txt", "x.txt"})
    EXPECT_EQ(readBytes(dirs.update + name), readBytes(dataPath(name))) << name;
}

}  // namespace

namespace {

// The receiver starts only with delivery directories that reach none of its
// own files; a setting read again at delivery time is held to the same rule.
TEST(DeliverySafety, DirectoriesThatReachTheReceiversFilesAreRefused) {
  TempDir dir;
  // The settings file has a directory of its own, so that cfg can be tested as a delivery
  // directory separately from the receiver's directory.
  const std::string ini = dir.path() + "cfg/os2user.ini";
  std::filesystem::create_directories(dir.path() + "cfg");
  // A link back to the receiver's directory: comparing the path texts alone would not show that
  // both are the same place.
  std::filesystem::create_symlink(dir.path(), dir.path() + "alias");
  struct Case {
    const char* key;
    std::string value;
    bool safe;
  };
  // A directory is refused when it is, contains or lies inside one the receiver uses itself. The
  // trace file is refused inside the delivery directory, where a delivered file could take its
  // name.
  const std::vector<Case> cases = {
      {"pathDelivery", "", true},  // the default below
      {"pathDelivery", dir.path() + "received", true},
      {"pathDelivery", "out", true},  // relative to the receiver's directory
      {"pathDelivery", dir.path(), false},
      {"pathDelivery", ".", false},
      {"pathDelivery", dir.path() + "cfg", false},
      {"pathDelivery", "/", false},
      {"pathDelivery", dir.path() + "alias", false},
      {"pathDelivery", dir.path() + "recdat\\inner", false},
      {"pathDelivery", dir.path() + "work", false},
      {"pathUser", dir.path() + "TRANSA", false},
      {"pathOrbiplotUpdates", dir.path() + "cfg\\", false},
      {"traceFile", dir.path() + "received/trace.txt", false},
      {"traceFile", dir.path() + "trace.txt", true},
  };
  for (const Case& c : cases) {
    // Every case starts without settings, so no value is carried over. For the other keys
    // pathDelivery is set to a good value, and the verdict then depends on the key under test.
    std::filesystem::remove(ini);
    if (c.key != std::string("pathDelivery"))
      zor::ProfileStore(ini).writeString("SATFEED", "pathDelivery", "received");
    if (!c.value.empty()) zor::ProfileStore(ini).writeString("SATFEED", c.key, c.value);
    // Made after the file is written and anew for each case, so it sees this case's values.
    SatfeedSettings settings(ini);
    const ReceiverDirectories dirs = makeReceiverDirectories(dir.path(), settings, dir.path() + "received/");
    EXPECT_EQ(unsafeReceiverDirectories(dirs).empty(), c.safe) << c.key << "=" << c.value;
  }
}

TEST(DeliverySafety, ChangedUserDirectoryIsCheckedAtDelivery) {
  TempDir dir;
  const std::string ini = dir.path() + "os2user.ini";
  zor::ProfileStore(ini).writeString("SATFEED", "pathDelivery", "received");
  SatfeedSettings settings(ini);
  const ReceiverDirectories dirs = makeReceiverDirectories(dir.path(), settings, dir.path() + "x/");
  // The check made at the start passes, because pathUser is not set yet.
  ASSERT_TRUE(unsafeReceiverDirectories(dirs).empty());
  zor::ProfileStore(ini).writeString("SATFEED", "pathUser", dir.path());  // holds the settings file
  const auto image = buildReceiveImage(TransmitFile{"u.dat", 1, 50, {1}});
  // Group 50 leads to pathUser. The name u.dat is acceptable in itself, so the refusal comes from
  // the directory changed since the first check.
  const Destination d = RSDestinationOfGroup(*acceptHeader(image.data(), image.size()), dirs, settings);
  EXPECT_FALSE(d.accepted());
}

}  // namespace

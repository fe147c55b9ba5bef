// Block reception: receive files, fillers, the end-block rule, ready files.
#include "block_reception.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "event_log.h"
#include "test_support.h"
#include "zor/clock.h"

using namespace satfeed;
using satfeed_test::exists;
using satfeed_test::readBytes;

namespace {

// Drives a BlockReceiver block by block in a temporary directory. The directory is declared before
// the receiver, which is built from its path.
class BlockReceptionTest : public ::testing::Test {
 protected:
  // Receive files are named after day, hour, minute and second, so the pinned time gives 07090806,
  // the name that rec() and rdy() expect.
  void SetUp() override { zor::pinClock(2024, 5, 7, 9, 8, 6); }
  void TearDown() override { zor::unpinClock(); }

  // A block whose payload is 31 copies of fill.
  static std::array<std::uint8_t, 33> block(std::uint16_t number, std::uint8_t fill) {
    // A block has 33 bytes: the number with its low byte first, then 31 bytes of payload. Number
    // 0xFFF7 is stored as F7 FF.
    std::array<std::uint8_t, 33> b{};
    b[0] = static_cast<std::uint8_t>(number);
    b[1] = static_cast<std::uint8_t>(number >> 8);
    for (int i = 2; i < 33; ++i) b[i] = fill;
    return b;
  }
  int send(std::uint16_t number, std::uint8_t fill, short channel = 46) {
    auto b = block(number, fill);
    // The receiver takes the block as a pointer to 16-bit words; the array lives until the call
    // returns.
    return receiver.NewFileBlock32(channel, reinterpret_cast<unsigned short*>(b.data()));
  }
  std::string rec() const { return dir.path() + "07090806.rec"; }
  std::string rdy() const { return dir.path() + "07090806.rdy"; }

  satfeed_test::TempDir dir;
  BlockReceiver receiver{dir.path()};
};

TEST_F(BlockReceptionTest, NullBlockAndOtherChannelsChangeNothing) {
  EXPECT_EQ(receiver.NewFileBlock32(46, nullptr), -1);
  // 46 is the channel that is received. Others return 0 and leave the state untouched, even for a
  // start block.
  for (short channel : {41, 42, 43, 44, 45, 47, 0, -1}) EXPECT_EQ(send(0, 'a', channel), 0);
  EXPECT_EQ(receiver.channel(0).wZust, leer);
  EXPECT_FALSE(exists(rec()));
}

TEST_F(BlockReceptionTest, CompleteTransmissionMakesReceiveAndReadyFile) {
  EXPECT_EQ(send(0, 'a'), 46);
  // As a number the name loses its leading zero: 07090806 becomes 7090806.
  EXPECT_EQ(receiver.lCurRecName(), 7090806u);
  EXPECT_EQ(receiver.channel(0).wZust, FileEmpfang);
  EXPECT_EQ(send(1, 'b'), 46);
  EXPECT_EQ(send(2, 'c'), 46);
  EXPECT_FALSE(exists(rdy()));
  EXPECT_EQ(send(0xFFF7, 'z'), 46);
  const auto bytes = readBytes(rec());
  // Four payloads of 31 bytes. The end block's payload is data too and goes right behind block 2,
  // at offset 93; its high number is not taken as a position.
  ASSERT_EQ(bytes.size(), 124u);
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(bytes[62], 'c');
  EXPECT_EQ(bytes[93], 'z');
  ASSERT_TRUE(exists(rdy()));
  // The ready file has no content: its existence alone tells that the receive file is complete.
  EXPECT_TRUE(readBytes(rdy()).empty());
  EXPECT_EQ(receiver.channel(0).wZust, leer);
  EXPECT_EQ(receiver.channel(0).hFile, -1);
}

TEST_F(BlockReceptionTest, LostBlocksBecomeFillersOfCharacterZero) {
  send(0, 'a');
  send(1, 'b');
  send(4, 'e');
  // After block 1 comes block 4, so blocks 2 and 3 are missing. Their 62 bytes, from offset 62 to
  // 123, are filled, which keeps block 4 at its proper place, 4 * 31 = 124.
  EXPECT_EQ(receiver.channel(0).wGapBlocks, 2);
  send(0xFFF0, 'z');
  const auto bytes = readBytes(rec());
  ASSERT_EQ(bytes.size(), 6u * 31);
  for (std::size_t i = 62; i < 124; ++i) ASSERT_EQ(bytes[i], 0x30) << i;
  EXPECT_EQ(bytes[124], 'e');
  EXPECT_EQ(bytes[5 * 31], 'z');
}

TEST_F(BlockReceptionTest, AGapFarBeyondTheBlocksReceivedAbandonsTheFile) {
  satfeed_test::EventLog events;
  // The sparse stream: a start block, the last data block, an end block.
  send(0, 'a');
  // 0xFFEF is 65519. With only block 0 received, blocks 1 to 65518 are missing, and the file is
  // deleted at this point rather than at the end block.
  send(0xFFEF, 'b');
  EXPECT_FALSE(exists(rec()));
  EXPECT_EQ(receiver.channel(0).hFile, -1);
  send(0xFFF0, 'z');
  EXPECT_FALSE(exists(rdy()));
  const auto lost = events.of(SATFEED_EVENT_NOT_REBUILT);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].subject, rec());
  EXPECT_NE(lost[0].reason.find("skipped 65518 blocks after 1 received"), std::string::npos)
      << lost[0].reason;

  // The allowance grows with the blocks received: 100 blocks, then a gap of
  // 2048 + 4 * 100 is filled, one more block beyond it is not.
  struct Case {
    std::uint16_t jump;
    bool kept;
  };
  for (const Case c :
       {Case{100 + kGapAllowanceBlocks + 400, true}, Case{100 + kGapAllowanceBlocks + 401, false}}) {
    for (std::uint16_t n = 0; n < 100; ++n) send(n, 'a');
    send(c.jump, 'j');
    EXPECT_EQ(exists(rec()), c.kept) << c.jump;
    send(0xFFF0, 'z');
    EXPECT_EQ(exists(rdy()), c.kept) << c.jump;
    // The clock stands still, so a file left behind would push the next case to a name with a
    // suffix, and the checks on rec() and rdy() would see the old files.
    std::filesystem::remove(rdy());
    std::filesystem::remove(rec());
  }
}

TEST_F(BlockReceptionTest, NoNewReceiveFileWhileTheWorkingSpaceIsFull) {
  satfeed_test::EventLog events;
  const std::string work = dir.path() + "work/";
  std::filesystem::create_directory(work);
  // 3 MiB in a second directory against a limit of 2 MiB: the limit covers the directories
  // together, not just the one that receives.
  satfeed_test::writeBytes(work + "test.dat", std::vector<std::uint8_t>(3u << 20, 1));
  receiver.setWorkingSpace({dir.path(), work}, 2u << 20);
  send(0, 'a');
  send(1, 'b');
  send(0xFFF0, 'z');
  EXPECT_FALSE(exists(rec()));
  EXPECT_FALSE(exists(rdy()));
  const auto refused = events.of(SATFEED_EVENT_NOT_REBUILT);
  // One report for the whole transmission; the blocks after the refused start block are dropped
  // without another.
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].reason.find("working space is full (3 MiB in use, limit 2 MiB)"), std::string::npos)
      << refused[0].reason;

  std::filesystem::remove(work + "test.dat");
  // The space is measured again at the next start block, so reception resumes without any reset
  // once the file is gone.
  send(0, 'a');
  send(0xFFF0, 'z');
  EXPECT_TRUE(exists(rdy()));
}

TEST_F(BlockReceptionTest, EarlierBlocksAreDroppedAndTheLastOneRewritten) {
  send(0, 'a');
  send(1, 'b');
  send(2, 'c');
  send(1, 'X');  // below lastblk: dropped
  send(2, 'C');  // equal to lastblk: written again
  send(0, 'S');  // START_BLOCK during a reception: no new file, block 0 dropped
  send(0xFFFF, 'z');
  const auto bytes = readBytes(rec());
  // Blocks 0, 1 and 2 and the end block. The 'b' at 31 shows that the late block 1 was dropped,
  // and the 'C' at 62 that the repeated block 2 replaced the first copy instead of being appended.
  ASSERT_EQ(bytes.size(), 124u);
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(bytes[31], 'b');
  EXPECT_EQ(bytes[62], 'C');
}

TEST_F(BlockReceptionTest, EndBlockWithoutStartWritesNothing) {
  // Without a start block no file is open, so neither a data block nor an end block has anything
  // to write to.
  send(5, 'x');
  send(0xFFFF, 'z');
  EXPECT_FALSE(exists(rec()));
  EXPECT_FALSE(exists(rdy()));
}

TEST_F(BlockReceptionTest, TransmissionsOfTheSameSecondGetNamesOfTheirOwn) {
  send(0, 'a');
  send(1, 'b');
  send(2, 'c');
  send(0xFFFF, 'z');
  send(0, 'A');
  send(0xFFFF, 'Z');
  // The receive file alone keeps the name taken. If only the ready file were looked at, the third
  // transmission would overwrite the first one's data.
  std::filesystem::remove(rdy());  // decoded meanwhile, its receive file not yet removed
  send(0, 'X');
  send(0xFFFF, 'Y');
  EXPECT_EQ(readBytes(rec()).size(), 124u);
  EXPECT_EQ(readBytes(rec())[0], 'a');
  const std::string second = dir.path() + "07090806_01.rec";
  ASSERT_EQ(readBytes(second).size(), 62u);
  EXPECT_EQ(readBytes(second)[0], 'A');
  EXPECT_TRUE(exists(dir.path() + "07090806_01.rdy"));
  EXPECT_EQ(readBytes(dir.path() + "07090806_02.rec")[0], 'X');
  // The numeric name leaves out the suffix, so it is the same for the three transmissions.
  EXPECT_EQ(receiver.lCurRecName(), 7090806u);
}

TEST_F(BlockReceptionTest, UncreatableReceiveFileDropsTheTransmissionWithAReport) {
  satfeed_test::EventLog events;
  BlockReceiver nowhere(dir.path() + "missing/");
  auto b = block(0, 'a');
  // The start block still returns the channel number, so the caller learns of the failure from the
  // event and not from the result.
  EXPECT_EQ(nowhere.NewFileBlock32(46, reinterpret_cast<unsigned short*>(b.data())), 46);
  EXPECT_EQ(nowhere.channel(0).hFile, -1);
  EXPECT_EQ(nowhere.channel(0).wZust, leer);
  auto end = block(0xFFFF, 'z');
  // The channel went back to leer when the file could not be created, so the end block finds no
  // reception to finish and adds no second report.
  nowhere.NewFileBlock32(46, reinterpret_cast<unsigned short*>(end.data()));
  EXPECT_FALSE(exists(dir.path() + "missing/07090806.rdy"));
  const auto lost = events.of(SATFEED_EVENT_NOT_REBUILT);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].subject, dir.path() + "missing/07090806.rec");
  EXPECT_NE(lost[0].reason.find("cannot be created: No such file or directory"), std::string::npos);
}

}  // namespace

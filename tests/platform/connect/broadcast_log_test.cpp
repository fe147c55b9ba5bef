// Tests of BroadcastLog: gathering ranges across chunks, gather limits, whole messages and release.
#include <gtest/gtest.h>

#include <string>

#include "platform/connect/broadcast_log.h"

using zor::connect_detail::BroadcastLog;

namespace {
// Holds at most 64 pieces and 1 GiB; a range needing more would come back short and fail the
// comparison.
std::string collect(const BroadcastLog& log, std::uint64_t from, std::uint64_t to) {
  iovec iov[64];
  int pieces = log.gather(from, to, iov, 64, 1u << 30);
  std::string out;
  for (int i = 0; i < pieces; ++i) out.append(static_cast<const char*>(iov[i].iov_base), iov[i].iov_len);
  return out;
}
}  // namespace

TEST(BroadcastLog, GathersAnyRangeAcrossChunks) {
  BroadcastLog log;
  std::string all;
  std::string body(100000, 'x');
  for (char c = 'a'; c <= 'h'; ++c) {  // 8 x 100 KB: several chunks
    // A different first letter per message makes swapped or repeated chunks visible in the
    // comparison.
    body[0] = c;
    log.append("H", 1, body.data(), body.size());
    all += "H" + body;
  }
  EXPECT_EQ(log.end(), all.size());
  EXPECT_GT(log.chunkCount(), 2u);
  EXPECT_EQ(collect(log, 0, log.end()), all);
  // Each message takes 100001 bytes, so this range starts inside the third and ends inside the
  // fifth.
  EXPECT_EQ(collect(log, 250000, 450007), all.substr(250000, 200007));
  EXPECT_EQ(collect(log, 7, 7), "");
}

TEST(BroadcastLog, GatherStopsAtPieceAndByteLimits) {
  BroadcastLog log;
  // The 10 bytes left over can't take the next message, which forces a new chunk each time.
  std::string big(BroadcastLog::chunkCapacity - 10, 'y');
  for (int i = 0; i < 4; ++i) log.append(nullptr, 0, big.data(), big.size());  // one chunk each
  iovec iov[8];
  EXPECT_EQ(log.gather(0, log.end(), iov, 2, 1u << 30), 2);
  // Even a limit of one byte yields a piece, so a caller with a tiny limit still gets on.
  EXPECT_EQ(log.gather(0, log.end(), iov, 8, 1), 1);
}

TEST(BroadcastLog, MessagesNeverSplitAndReleaseKeepsTheTail) {
  BroadcastLog log;
  std::string nearlyFull(BroadcastLog::chunkCapacity - 3, 'a');
  log.append(nullptr, 0, nearlyFull.data(), nearlyFull.size());
  log.append("1234", 4, "56", 2);  // does not fit the 3 bytes left: a new chunk
  iovec iov[4];
  // A single piece shows that head and body lie together in the new chunk, with the 3 spare bytes
  // skipped.
  ASSERT_EQ(log.gather(nearlyFull.size(), log.end(), iov, 4, 1u << 30), 1);
  EXPECT_EQ(std::string(static_cast<char*>(iov[0].iov_base), iov[0].iov_len), "123456");
  std::string huge(3 * BroadcastLog::chunkCapacity, 'h');  // larger than a chunk: a chunk of its own
  log.append(nullptr, 0, huge.data(), huge.size());
  EXPECT_EQ(collect(log, log.end() - huge.size(), log.end()), huge);

  // Everything is released, yet the last chunk stays. Offsets count on from there and don't
  // restart at 0, so begin() is where the huge message started.
  log.release(log.end());
  EXPECT_EQ(log.chunkCount(), 1u);
  EXPECT_EQ(log.begin(), log.end() - huge.size());
  log.append("z", 1, nullptr, 0);
  EXPECT_EQ(collect(log, log.end() - 1, log.end()), "z");
}

// marketd's quote feed: a snapshot of every quote, then rounds of updates of
// the quotes that traded, as packed quote images over TCP and the pipe.
#include <gtest/gtest.h>

#include "marketd_link.h"
#include "wire/quote_feed_codec.h"
#include "zor/packedkurs.h"
#include "zor/tesselprotocol.h"

using namespace marketd_test;

namespace {

struct FeedMessage {
  std::uint16_t kind = 0;
  std::vector<Kurs> quotes;
  bool whole = false;  // every image unpacked and the message used up exactly
};

FeedMessage parse(const Bytes& message) {
  namespace feed = zor::wire::quotefeed;
  FeedMessage out;
  feed::Header header;
  if (feed::parseHeader(message.data(), message.size(), &header) != zor::wire::ParseResult::whole) return out;
  out.kind = header.kind;
  std::size_t offset = feed::headerSize;
  PackedKurs packed(static_cast<const Kurs*>(nullptr));
  for (std::size_t i = 0; i < header.count; ++i) {
    std::size_t length = 0;
    if (feed::parseImage(message.data() + offset, message.size() - offset, &packed, &length) !=
        zor::wire::ParseResult::whole)
      return out;
    out.quotes.push_back(*packed.kurs());
    offset += length;
  }
  out.whole = offset == message.size();
  return out;
}

void expectSnapshotThenUpdate(RawLink& feed) {
  std::size_t snapshot = 0;
  bool updated = false;
  for (int i = 0; i < 1000 && !updated; ++i) {
    std::optional<Bytes> message = feed.receive();
    ASSERT_TRUE(message);
    FeedMessage parsed = parse(*message);
    ASSERT_TRUE(parsed.whole);
    if (parsed.kind == 20) {
      snapshot += parsed.quotes.size();
      continue;
    }
    ASSERT_EQ(parsed.kind, 21);
    if (parsed.quotes.empty()) continue;  // a heartbeat
    for (const Kurs& quote : parsed.quotes) {
      float time = quote.values[kvTime];
      EXPECT_GE(time, 100000.0f);  // traded since the feed started at 10:00
    }
    updated = true;
  }
  EXPECT_GT(snapshot, 10000u);
  EXPECT_TRUE(updated);
}

}  // namespace

TEST(MarketdQuoteFeed, SendsASnapshotThenUpdatesOverTcpAndThePipe) {
  MarketdProcess server({"--seed", "3", "--at", "10:00:00", "--speed", "300", "--interval", "50"});
  ASSERT_TRUE(server.running());
  ASSERT_GT(server.feedPort(), 0);
  RawLink tcp;
  ASSERT_EQ(tcp.open(server.feedPort()), 0u);
  expectSnapshotThenUpdate(tcp);

  Connection pipe;
  ASSERT_EQ(connOpen(pipe, server.pipeName().c_str()), 0u);
  unsigned char first[8];
  unsigned long got = 0;
  unsigned long rc = connReadMsg(pipe, first, sizeof first, &got);
  EXPECT_TRUE(rc == 0 || rc == connErrorMoreData);
  EXPECT_EQ(zor::tessel::readU16(first), 20);
}

// A frozen market sends nothing after the snapshot but the heartbeat: an
// update of no images at the market time, whole by the old parsing rules.
TEST(MarketdQuoteFeed, AQuietFeedSendsHeartbeats) {
  MarketdProcess server({"--seed", "3", "--at", "10:00:00", "--speed", "0"});
  ASSERT_TRUE(server.running());
  RawLink tcp;
  ASSERT_EQ(tcp.open(server.feedPort()), 0u);
  int heartbeats = 0;
  for (int i = 0; i < 1000 && heartbeats < 3; ++i) {
    std::optional<Bytes> message = tcp.receive();
    ASSERT_TRUE(message);
    FeedMessage parsed = parse(*message);
    ASSERT_TRUE(parsed.whole);
    if (parsed.kind == 20) continue;
    EXPECT_EQ(parsed.kind, 21);
    EXPECT_TRUE(parsed.quotes.empty());
    EXPECT_EQ(zor::tessel::readU32(message->data() + 4), 100000u);
    ++heartbeats;
  }
  EXPECT_EQ(heartbeats, 3);
}

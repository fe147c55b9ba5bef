// TesselClient::requestTicks: against marketd's simulated day (the ticks end
// in the quote's last trade, continuation misses none) and against a scripted
// server (pages joined, replies that lie about their count, another
// instrument's head, numbers that do not rise, a server that never ends).
#include <gtest/gtest.h>

#include <cstring>

#include "fake_server.h"
#include "marketd_process.h"
#include "zor/recordfunctions.h"
#include "zor/tesselclient.h"
#include "zor/tesselprotocol.h"

using namespace rexx_test;

namespace {

// A tick reply for venue 2, number 700 with trades first, first + 1, ...
Bytes tickPage(std::uint32_t first, std::size_t entries, bool more, std::uint16_t claimed,
               long number = 700) {
  // The buffer is sized by the real entries, while the head carries the claimed count and the more
  // flag as given, so a test can send a page that contradicts itself.
  Bytes payload(zor::tessel::tickHeadSize + entries * zor::tessel::tickEntryBytes);
  zor::tessel::TickHead head;
  head.more = more;
  head.venue = 2;
  head.securityNumber = static_cast<std::int32_t>(number);
  head.count = claimed;
  zor::tessel::writeTickHead(payload.data(), head);
  for (std::size_t i = 0; i < entries; ++i) {
    zor::tessel::TickEntry entry;
    // The other fields follow from the trade number: trade 5 gets time 90005, price 10.05 and
    // volume 600, the running total of six trades of 100.
    entry.trade = first + static_cast<std::uint32_t>(i);
    entry.time = 90000 + entry.trade;
    entry.price = 10.0f + static_cast<float>(entry.trade) / 100;
    entry.size = 100;
    entry.volume = 100.0f * static_cast<float>(entry.trade + 1);
    zor::tessel::writeTickEntry(payload.data() + zor::tessel::tickHeadSize + i * zor::tessel::tickEntryBytes,
                                entry);
  }
  return payload;
}

// The "from" and "count" fields of a tick request text "key;since;from;count".
std::uint32_t fromField(const std::string& text) {
  // The inner find gives the first semicolon, the outer one the second. In "2,700,0,0;0;1000;1000"
  // the number after it is 1000, and stoul stops at the next semicolon.
  std::size_t second = text.find(';', text.find(';') + 1);
  return static_cast<std::uint32_t>(std::stoul(text.substr(second + 1)));
}
std::size_t countField(const std::string& text) { return std::stoul(text.substr(text.rfind(';') + 1)); }

// Connects a client to a scripted server for each test; the tests differ only in the page function
// they pass to answer.
class TicksFromAFakeServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(server.listeningPort(), 0);
    ASSERT_EQ(client.connect(server.host().c_str()), 0u);
  }
  // Takes a function that builds a page from the start number and count the client asked for. The
  // script parses both from the request text and echoes transaction and type, so a refusal comes
  // from the page itself and not from a failed match.
  void answer(std::function<Bytes(std::uint32_t from, std::size_t count)> page) {
    server.setScript([page](const zor::tessel::Header& h, const std::string& text) {
      return std::vector<Bytes>{replyMessage(h.transaction, h.type, page(fromField(text), countField(text)))};
    });
  }
  FakeMarketServer server;
  TesselClient client{0};
};

}  // namespace

TEST(TesselTicksWithMarketd, TheTicksEndInTheQuotesLastTradeAndContinueWithoutGaps) {
  MarketdProcess server({"--seed", "7", "--at", "16:30:00", "--speed", "0"});
  ASSERT_TRUE(server.running());
  TesselClient client(3);
  // Captured because connect reports its ports on standard error, which would clutter the test
  // output.
  testing::internal::CaptureStderr();
  ASSERT_EQ(client.connect(server.host().c_str()), 0u);
  testing::internal::GetCapturedStderr();
  std::optional<TesselBlock> stocks = client.requestStocks(2, 0, 0, 0, 1);
  ASSERT_TRUE(stocks);
  ASSERT_EQ(zor::tessel::stockListCount(stocks->data(), stocks->size()), 1);
  TKR quote;
  // The first record follows the list's head; it is copied out so that it can be read as a TKR
  // whatever its alignment in the block.
  std::memcpy(&quote, stocks->data() + zor::tessel::stockListHeadSize, sizeof quote);
  long number = quote.securityNumber;

  std::optional<std::vector<TesselTick>> all = client.requestTicks(2, number, 0, 0, 0);
  ASSERT_TRUE(all);
  ASSERT_GT(all->size(), 100u);
  float volume = 0;
  for (std::size_t i = 0; i < all->size(); ++i) {
    const TesselTick& t = (*all)[i];
    // Trade numbers start at 0 and rise by one, so a lost or repeated trade shows at its index.
    EXPECT_EQ(t.trade, i);
    // The volume of a tick is the day's total up to and including that trade, so it must equal the
    // sizes added so far.
    volume += t.size;
    EXPECT_EQ(t.volume, volume);
    EXPECT_GT(t.price, 0.0f);
    if (i > 0) {
      // Several trades may share one second, so the times may stay equal but not go back.
      EXPECT_GE(t.time, (*all)[i - 1].time);
    }
  }
  float last = quote.values[kvLast], dayVolume = quote.values[kvVolume], time = quote.values[kvTime];
  EXPECT_EQ(all->back().price, last);
  EXPECT_EQ(all->back().volume, dayVolume);
  // The quote keeps its time as a float. A time such as 163000 fits in one exactly, so the two can
  // be compared for equality.
  EXPECT_EQ(static_cast<float>(all->back().time), time);
  EXPECT_LE(all->back().time, 163000);

  // Fetched 37 at a time from the last number + 1: the same trades.
  std::vector<TesselTick> pieces;
  // The limit of 100 rounds ends the loop even if the pieces never add up to the full list; the
  // size check after it then fails.
  for (int round = 0; round < 100 && pieces.size() < all->size(); ++round) {
    std::uint32_t from = pieces.empty() ? 0 : pieces.back().trade + 1;
    std::optional<std::vector<TesselTick>> piece = client.requestTicks(2, number, 0, 0, 0, from, 37);
    ASSERT_TRUE(piece);
    ASSERT_FALSE(piece->empty());
    pieces.insert(pieces.end(), piece->begin(), piece->end());
  }
  ASSERT_EQ(pieces.size(), all->size());
  for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces[i].price, (*all)[i].price) << i;

  // Since a time: the tail of the day.
  long since = (*all)[all->size() / 2].time;
  std::optional<std::vector<TesselTick>> tail = client.requestTicks(2, number, 0, 0, since);
  ASSERT_TRUE(tail);
  ASSERT_FALSE(tail->empty());
  EXPECT_GE(tail->front().time, since);
  EXPECT_EQ(tail->back().trade, all->back().trade);
  EXPECT_FALSE(client.requestTicks(2, 999999, 0, 0, 0));  // no such instrument
  EXPECT_EQ(client.lastError(), TesselClient::errorMalformedReply);
  EXPECT_EQ(client.disconnect(), 0u);
}

TEST_F(TicksFromAFakeServer, JoinsPagesUntilTheServerHasNoMore) {
  answer([](std::uint32_t from, std::size_t count) {
    std::size_t left = 2500 - from;
    // A day of 2500 trades. Asked for 1000 at a time, the server sends 1000, 1000 and 500, and
    // more is false only on the third page, where entries equals left.
    std::size_t entries = std::min(left, count);
    return tickPage(from, entries, entries < left, static_cast<std::uint16_t>(entries));
  });
  std::optional<std::vector<TesselTick>> ticks = client.requestTicks(2, 700, 0, 0, 0);
  ASSERT_TRUE(ticks);
  ASSERT_EQ(ticks->size(), 2500u);
  for (std::size_t i = 0; i < ticks->size(); ++i) ASSERT_EQ((*ticks)[i].trade, i);
  EXPECT_EQ(server.requestTexts().size(), 3u);
  // The second request starts at 1000, one past the last trade received.
  EXPECT_EQ(server.requestTexts()[1], "2,700,0,0;0;1000;1000");

  // At most maxTicks, asked for in pages no larger than what is left.
  ticks = client.requestTicks(2, 700, 0, 0, 0, 10, 1200);
  ASSERT_TRUE(ticks);
  EXPECT_EQ(ticks->size(), 1200u);
  EXPECT_EQ(ticks->front().trade, 10u);
  EXPECT_EQ(server.requestTexts().back(), "2,700,0,0;0;1010;200");
}

TEST_F(TicksFromAFakeServer, RefusesRepliesThatDoNotHoldWhatTheyClaim) {
  struct Case {
    const char* what;
    std::function<Bytes(std::uint32_t, std::size_t)> page;
  };
  // Each page breaks one rule for a request that starts at trade 5: "numbers going back" begins at
  // 4, "another instrument" names 701 instead of 700, and "more than asked for" sends 1001 entries
  // for a page of 1000.
  const Case cases[] = {
      {"empty answer", [](std::uint32_t, std::size_t) { return Bytes{}; }},
      {"shorter than its head", [](std::uint32_t, std::size_t) { return Bytes(7, 0); }},
      {"count over its entries", [](std::uint32_t from, std::size_t) { return tickPage(from, 3, false, 4); }},
      {"another instrument",
       [](std::uint32_t from, std::size_t) { return tickPage(from, 3, false, 3, 701); }},
      {"numbers going back",
       [](std::uint32_t from, std::size_t) { return tickPage(from > 0 ? from - 1 : 0, 3, true, 3); }},
      {"more than asked for",
       [](std::uint32_t from, std::size_t) { return tickPage(from, 1001, false, 1001); }},
  };
  for (const Case& c : cases) {
    answer(c.page);
    // The same client serves every case, so a malformed page must cost only its own call and leave
    // the link usable.
    EXPECT_FALSE(client.requestTicks(2, 700, 0, 0, 0, 5)) << c.what;
    EXPECT_EQ(client.lastError(), TesselClient::errorMalformedReply) << c.what;
  }
  // A server that always claims more but sends nothing ends the call.
  answer([](std::uint32_t, std::size_t) { return tickPage(0, 0, true, 0); });
  std::size_t asked = server.requestTexts().size();
  std::optional<std::vector<TesselTick>> none = client.requestTicks(2, 700, 0, 0, 0);
  // An empty list is still a result, unlike the missing value of a refused reply.
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  // Just one more request was sent: an empty page ends the call even though it claims that more
  // will follow.
  EXPECT_EQ(server.requestTexts().size(), asked + 1);
}

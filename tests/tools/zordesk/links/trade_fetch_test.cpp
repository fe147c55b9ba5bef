// The market session's trades against a real marketd: trades held from
// another day (numbers the server now gives to other trades) are replaced by
// the server's, not continued from.
#include <gtest/gtest.h>

#include <cstring>

#include "links/market_session.h"
#include "marketd_process.h"
#include "tests/support/wait_for.h"
#include "zor/tesselclient.h"
#include "zor/tesselprotocol.h"

TEST(MarketSessionTrades, TradesOfAnotherDayAreFetchedAfresh) {
  MarketdProcess server({"--seed", "7", "--at", "15:00:00", "--speed", "0", "--venue-size", "20"});
  ASSERT_TRUE(server.running());
  TesselClient client(9);
  testing::internal::CaptureStderr();
  ASSERT_EQ(client.connect(server.host().c_str()), 0u);
  testing::internal::GetCapturedStderr();
  std::optional<TesselBlock> first = client.requestStocks(2, 0, 0, 0, 1);
  ASSERT_TRUE(first);
  TKR quote;
  std::memcpy(&quote, first->data() + zor::tessel::stockListHeadSize, sizeof quote);
  const TradeKey key{2, quote.securityNumber, 0, 0};
  std::optional<std::vector<TesselTick>> told = client.requestTicks(2, key.securityNumber, 0, 0, 0);
  ASSERT_TRUE(told);
  ASSERT_GT(told->size(), 5u);

  QuoteStore quotes;
  NewsStore news;
  MarketSession session(quotes, news);
  // Yesterday's first trades: the same numbers, other prices and times.
  session.trades().addTrades(key, {{0, 90000, 1.0f, 1, 1}, {1, 90001, 2.0f, 1, 2}, {2, 90002, 3.0f, 1, 3}});
  session.watchTrades(key);
  session.start(server.host(), "");
  ASSERT_TRUE(zor_test::waitFor([&] { return session.trades().trades(key).size() == told->size(); }, 30))
      << session.trades().trades(key).size() << " of " << told->size();
  std::vector<Trade> held = session.trades().trades(key);
  for (std::size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(held[i].number, (*told)[i].trade);
    EXPECT_EQ(held[i].price, (*told)[i].price) << i;
    EXPECT_EQ(held[i].time, (*told)[i].time) << i;
  }
  session.stop();
  EXPECT_EQ(client.disconnect(), 0u);
}

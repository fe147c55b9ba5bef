// TesselClient against a real marketd on loopback, reaching every link
// through the control port ("host:port").
#include <gtest/gtest.h>

#include "marketd_process.h"
#include "zor/tesselclient.h"
#include "zor/tesselprotocol.h"

TEST(TesselClientWithMarketd, RequestsStocksHeadlinesAndPages) {
  MarketdProcess server({"--seed", "7", "--at", "17:45:00", "--speed", "0"});
  ASSERT_TRUE(server.running());
  TesselClient client(3);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_EQ(client.connect(server.host().c_str()), 0u);
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // a library never writes to standard output
  EXPECT_EQ(told, "clientDataPort is " + std::to_string(server.dataPort()) + "\nclientRequestPort is " +
                      std::to_string(server.requestPort()) + "\n");

  EXPECT_EQ(client.requestStockCount(2), 5600);
  std::optional<TesselBlock> stocks = client.requestStocks(2, 0, 0, 0, 5600);
  ASSERT_TRUE(stocks);
  EXPECT_EQ(zor::tessel::stockListCount(stocks->data(), stocks->size()), 5600);

  std::optional<TesselBlock> headlines = client.requestHeadLines(2000, 5, 0);
  ASSERT_TRUE(headlines);
  EXPECT_GT(zor::tessel::readU16(headlines->data()), 0);
  std::optional<TesselBlock> page = client.requestNewsPage(2000, 0);
  ASSERT_TRUE(page);
  EXPECT_EQ(zor::tessel::readU16(page->data() + 2), 2000);
  EXPECT_FALSE(client.requestNewsPage(1999, 0));  // no such page: an empty payload
  EXPECT_EQ(client.disconnect(), 0u);
}

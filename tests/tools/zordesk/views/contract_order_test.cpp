// A derivatives venue's monitor: the expiry (with call or put) and the
// strike shown by default, the contracts lined up by underlying, expiry
// date (across the turn of the decade), strike, call before put; a stock
// venue keeps its stock list's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk_samples.h"
#include "views/contract_order.h"
#include "views/quote_monitor.h"
#include "zor/clock.h"
#include "zor/gui_testing.h"

namespace {

ExtKurs contract(long hapl, long security, const char* name, long expiryCode, long strike) {
  ExtKurs entry = stockEntry(hapl, security, "LORLA", name, 10.0f);
  entry.kurs.expiryCode = static_cast<std::int32_t>(expiryCode);
  entry.kurs.strike = static_cast<std::int32_t>(strike);
  return entry;
}

// In the stock list's order (security, expiry code, strike), as the server
// sends it. Codes: 1 January 2030 (the decade has turned), 84 December 2026,
// 87 March 2027, +120 the put.
std::vector<ExtKurs> contracts(long hapl) {
  return {contract(hapl, 50, "Adler AG", 84, 10),
          contract(hapl, 100, "Lorenz Logistik AG", 1, 50),
          contract(hapl, 100, "Lorenz Logistik AG", 84, 50),
          contract(hapl, 100, "Lorenz Logistik AG", 84, 60),
          contract(hapl, 100, "Lorenz Logistik AG", 87, 0),
          contract(hapl, 100, "Lorenz Logistik AG", 204, 50),
          contract(hapl, 30, "Zeppelin AG", 84, 20)};
}

// Each shown row as "name expiry strike".
std::vector<std::string> shownRows(const QuoteMonitor& monitor) {
  std::vector<std::string> rows;
  for (long place = 1; place <= monitor.order().shownRows(); ++place)
    rows.push_back(monitor.shownText(place, dcName) + " " + monitor.shownText(place, dcExpiry) + " " +
                   monitor.shownText(place, dcStrike));
  return rows;
}

}  // namespace

TEST(ContractOrder, DerivativesVenueShowsAndOrdersItsContracts) {
  zor::gui::useHeadless(1280, 1024);
  zor::pinClock(2026, 12, 15, 10, 0, 0);
  ASSERT_TRUE(isDerivativesVenue(1));
  ASSERT_FALSE(isDerivativesVenue(2));
  QuoteStore store;
  const std::vector<ExtKurs> list = contracts(1);
  store.loadStockList(1, list.data(), list.size());
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(0, 0, 900, 500), IFrameWindow::defaultStyle(),
                     "Monitor");
  {
    QuoteMonitor monitor(10, &frame, store, 1, QuoteMonitor::defaultColumnsOf(1));
    zor::gui::processEvents(500);
    const std::vector<long> columns = monitor.columns();
    ASSERT_GE(columns.size(), 2u);
    EXPECT_EQ(columns[0], dcExpiry);
    EXPECT_EQ(columns[1], dcStrike);
    const std::vector<std::string> byContract = {
        "Adler AG C 12/26 10",           "Lorenz Logistik AG C 12/26 50", "Lorenz Logistik AG P 12/26 50",
        "Lorenz Logistik AG C 12/26 60", "Lorenz Logistik AG F 03/27 ",   "Lorenz Logistik AG C 01/30 50",
        "Zeppelin AG C 12/26 20"};
    EXPECT_EQ(shownRows(monitor), byContract);
    // Sorted by the expiry column: by date too, the underlyings mixed.
    monitor.sortBy(dcExpiry, MonitorOrder::descending);
    EXPECT_EQ(shownRows(monitor).front(), "Lorenz Logistik AG C 01/30 50");
    EXPECT_EQ(shownRows(monitor)[1], "Lorenz Logistik AG F 03/27 ");
    // The third click on the title: back to the contracts' order.
    monitor.sortBy(dcExpiry, MonitorOrder::unsorted);
    EXPECT_EQ(shownRows(monitor), byContract);
    // The filter keeps that order.
    monitor.filterBy("lorenz");
    EXPECT_EQ(shownRows(monitor), std::vector<std::string>(byContract.begin() + 1, byContract.end() - 1));
  }
  zor::unpinClock();
}

TEST(ContractOrder, StockVenueKeepsTheStockListsOrderAndColumns) {
  zor::gui::useHeadless(1280, 1024);
  QuoteStore store;
  const std::vector<ExtKurs> list = contracts(2);
  store.loadStockList(2, list.data(), list.size());
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(0, 0, 900, 500), IFrameWindow::defaultStyle(),
                     "Monitor");
  {
    QuoteMonitor monitor(10, &frame, store, 2, QuoteMonitor::defaultColumnsOf(2));
    EXPECT_EQ(monitor.columns(), QuoteMonitor::defaultColumns());
    EXPECT_FALSE(monitor.order().active());
    EXPECT_EQ(monitor.shownText(7, dcName), "Zeppelin AG");
  }
}

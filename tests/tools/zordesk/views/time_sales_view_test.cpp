// The time-and-sales table on screen, headless: newest first, the price
// green after a rise and red after a fall (an unchanged price keeps the last
// move's colour), grey while stale; a new trade comes in at the top, and
// only a change of its own instrument's quote asks for new trades.
#include "views/time_sales_view.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "monitor_screen_fixture.h"
#include "tests/support/pump_until.h"

namespace {

using namespace std::chrono_literals;

class TimeSalesViewTest : public MonitorScreenTest {
 protected:
  void TearDown() override {
    view.reset();  // before its frame
    MonitorScreenTest::TearDown();
  }
  TimeSalesView& showTrades(const TradeKey& key) {
    view = std::make_unique<TimeSalesView>(12, frame.get(), trades, store, key, [this] { ++asked; });
    shown = &view->table();
    frame->setClient(shown);
    frame->show();
    zor::gui::processEvents(500);
    return *view;
  }
  TradeStore trades;
  std::unique_ptr<TimeSalesView> view;
  std::atomic<int> asked{0};
};

}  // namespace

TEST_F(TimeSalesViewTest, NewestFirstWithTickColoursAndNewTradesOnTop) {
  const TradeKey key{1, 11, 0, 0};
  // 10.00, 10.50 (up), 10.50 (still up), 10.25 (down)
  trades.addTrades(key, {{0, 93000, 10.0f, 100, 100},
                         {1, 93005, 10.5f, 200, 300},
                         {2, 93010, 10.5f, 50, 350},
                         {3, 94500, 10.25f, 25, 375}});
  TimeSalesView& shownView = showTrades(key);
  ASSERT_EQ(shown->getNumberOfRows(), 4);
  EXPECT_EQ(shownView.dayVolume(), 375.0f);
  struct Row {
    long row;
    const char* time;
    const char* price;
    int tick;
  };
  for (const Row& r : {Row{1, "09:45:00", "10.25", -1}, Row{2, "09:30:10", "10.50", 1},
                       Row{3, "09:30:05", "10.50", 1}, Row{4, "09:30:00", "10.00", 0}}) {
    EXPECT_EQ(shownView.cellText(r.row, 0), r.time) << r.row;
    EXPECT_EQ(shownView.cellText(r.row, 1), r.price) << r.row;
    EXPECT_EQ(shownView.tick(r.row), r.tick) << r.row;
  }
  EXPECT_EQ(shownView.cellText(1, 2), "25");
  EXPECT_EQ(shownView.cellText(1, 3), "375");
  const long price = 1;
  EXPECT_TRUE(cellShows(1, price, downTickColor));
  EXPECT_TRUE(cellShows(3, price, upTickColor));
  EXPECT_FALSE(cellShows(4, price, upTickColor) || cellShows(4, price, downTickColor));

  std::thread session([&] { trades.addTrades(key, {{4, 95000, 11.0f, 10, 385}}); });
  session.join();
  ASSERT_TRUE(zor_test::pumpUntil([&] { return shown->getNumberOfRows() == 5; }, 2s));
  EXPECT_EQ(shownView.cellText(1, 0), "09:50:00");
  EXPECT_TRUE(cellShows(1, price, upTickColor));
  EXPECT_TRUE(cellShows(2, price, downTickColor)) << "the rows below moved down with their colours";

  shownView.setStale(true);
  zor::gui::processEvents(500);
  EXPECT_FALSE(cellShows(1, price, upTickColor));
  EXPECT_TRUE(cellShows(1, price, 0x808080));
}

TEST_F(TimeSalesViewTest, OnlyItsOwnInstrumentsQuoteAsksForNewTrades) {
  loadStockList(store, {.hapl = 1, .count = 3, .firstSecurity = 11, .symbol = "S", .lastStep = 0.0f});
  showTrades({1, 12, 0, 0});
  EXPECT_TRUE(shown->getNumberOfRows() == 0);
  store.merge(lastUpdate(1, 11, 11.0f, 100100.0f));
  EXPECT_EQ(asked.load(), 0);
  store.merge(lastUpdate(1, 12, 11.0f, 100100.0f));
  EXPECT_EQ(asked.load(), 1);
}

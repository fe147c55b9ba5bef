// The time-and-sales window headless against a real marketd: opened from a
// monitor row's context menu, it holds every trade the server tells for the
// row's instrument, newest first with the day's volume, copies its rows, and
// comes back after a restart; under a running market the new trades arrive
// without a gap in their numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "desk/monitor_window.h"
#include "desk/quote_desk.h"
#include "marketd_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"
#include "views/monitor_context_menu.h"
#include "zor/gui/iclipboard.h"
#include "zor/gui_testing.h"
#include "zor/tesselclient.h"

namespace {

class TimeSalesTest : public ::testing::Test {
 protected:
  void SetUp() override { zor::gui::useHeadless(1280, 1024); }
  // A test can end before makeDesk, hence the check. The session stops last, once no desk is left
  // that refers to it.
  void TearDown() override {
    if (desk) desk->closeDesktop();
    zor::gui::processEvents(500);
    desk.reset();
    session.stop();
  }
  void startSession(const MarketdProcess& server) {
    session.start(server.host(), "127.0.0.1:" + std::to_string(server.feedPort()));
  }
  // Replaces the running desk with a new one over the same directory, so the second desk finds
  // what the first one saved. Session and stores live on in the fixture. A reference from an
  // earlier call is no longer valid after this.
  QuoteDesk& makeDesk() {
    if (desk) desk->closeDesktop();
    zor::gui::processEvents(500);
    desk.reset();
    desk = std::make_unique<QuoteDesk>(data, temp.directory().string());
    desk->moveSizeTo(IRectangle(IPoint(20, 40), ISize(1200, 900)));
    desk->show();
    return *desk;
  }
  DeskWindow* windowOfType(long type) {
    // The first window of this type, or null when there is none.
    for (DesktopChildWindow* child : desk->desktopChildren())
      if (child->type() == type) return dynamic_cast<DeskWindow*>(child);
    return nullptr;
  }
  // Processes events until the predicate holds or the seconds pass.
  template <typename Predicate>
  bool settle(Predicate ready, int seconds = 30) {
    // Events are processed before each check, so the desktop keeps working while the test waits.
    // The result is false when the time runs out.
    return zor_test::waitFor(
        [&] {
          zor::gui::processEvents(20);
          return ready();
        },
        seconds);
  }
  // Opens the time and sales of a monitor's row through its context menu.
  DeskWindow* openFromMonitor(DeskWindow& monitor, long row) {
    // Goes the way of a user: select the row, right-click the middle of its first cell, then click
    // the menu entry. Null means that the cell has no rectangle, the menu did not appear or no
    // window opened.
    bTable& rows = *monitor.table();
    rows.selectRow(row, btfRepaint | btfSynchronous);
    RECTL outer{}, text{}, clip{};
    if (rows.getCellRect(rows.column(0), row, &outer, &text, &clip) != 1) return nullptr;
    zor::gui::mouseClick(rows.cellCanvas(), IRectangle(text).center(), 2, false, false);
    zor::gui::processEvents(200);
    IPopupMenu* menu = monitor.quoteMonitor()->contextMenu();
    if (!menu || !menu->isShown()) return nullptr;
    zor::gui::mouseClick(&rows, menu->itemRect(MonitorContextMenu::showTrades).center(), 1, false, false);
    zor::gui::processEvents(200);
    return windowOfType(timeSalesType);
  }

  zor_test::TempDir temp{"zordesk_time_sales"};
  QuoteStore quotes;
  NewsStore news;
  ReceivedFiles files{std::filesystem::temp_directory_path()};
  MarketSession session{quotes, news};
  DeskData data{quotes, news, files, session};
  std::unique_ptr<QuoteDesk> desk;
};

long numberOf(const std::string& text, const std::string& word) {
  // Reads the number after a word: from "trades 12 volume 3400", "volume" gives 3400, as stol
  // stops at the first character that is not part of the number. A missing word gives -1, so a
  // wait for more than 0 trades simply goes on.
  std::size_t at = text.find(word + " ");
  return at == std::string::npos ? -1 : std::stol(text.substr(at + word.size() + 1));
}

}  // namespace

TEST_F(TimeSalesTest, OpenedFromAMonitorRowItHoldsTheDaysTradesNewestFirstAndComesBack) {
  // Speed 0 at a fixed time of day: the counts and volumes below are compared exactly with a
  // second request to the server.
  MarketdProcess server({"--seed", "7", "--at", "16:00:00", "--speed", "0", "--venue-size", "50"});
  ASSERT_TRUE(server.running());
  startSession(server);
  QuoteDesk& first = makeDesk();
  DeskWindowSettings venue;
  venue.hapl = 2;
  DeskWindow* monitor = first.newWindow(monitorType, venue);
  ASSERT_NE(monitor, nullptr);
  // All 50 rows of the venue must be there before one is clicked.
  ASSERT_TRUE(settle([&] { return monitor->table()->getNumberOfRows() == 50; }));
  DeskWindow* window = openFromMonitor(*monitor, 1);
  ASSERT_NE(window, nullptr);
  std::vector<WatchedInstrument> chosen = monitor->quoteMonitor()->selectedInstruments();
  ASSERT_EQ(chosen.size(), 1u);
  const long number = chosen.front().securityNumber;

  // What the server tells, asked by a client of our own.
  TesselClient client(9);
  // Keeps what connecting writes to stderr out of the test output.
  testing::internal::CaptureStderr();
  ASSERT_EQ(client.connect(server.host().c_str()), 0u);
  testing::internal::GetCapturedStderr();
  std::optional<std::vector<TesselTick>> told = client.requestTicks(2, number, 0, 0, 0);
  ASSERT_TRUE(told);
  ASSERT_GT(told->size(), 10u);
  // The text is compared only up to the volume, which is read as a number afterwards.
  const std::string expected = "time and sales 2:" + std::to_string(number) + ":0:0 trades " +
                               std::to_string(told->size()) + " volume ";
  ASSERT_TRUE(settle([&] { return window->contentsText().rfind(expected, 0) == 0; }))
      << window->contentsText();
  // The ticks come oldest first and their volume is a running total, so the last one carries the
  // volume of the day.
  EXPECT_EQ(numberOf(window->contentsText(), "volume"), static_cast<long>(told->back().volume));
  EXPECT_NE(std::string(window->titleText().c_str())
                .find("Volumen " + std::to_string(static_cast<long>(told->back().volume))),
            std::string::npos)
      << window->titleText().c_str();

  // Newest first, copied as shown: time, price, size, volume.
  bTable& table = *window->table();
  ASSERT_EQ(table.getNumberOfRows(), static_cast<long>(told->size()));
  table.selectRow(1, btfRepaint | btfSynchronous);
  table.selectRow(2, btfRepaint | btfSynchronous);
  // Times are numbers in the form hhmmss: 93005 gives 9, then 930 % 100 = 30, then 5, shown as
  // 09:30:05.
  auto timeText = [](long hhmmss) {
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", hhmmss / 10000, hhmmss / 100 % 100, hhmmss % 100);
    return std::string(text);
  };
  const TesselTick& newest = told->back();
  const TesselTick& before = (*told)[told->size() - 2];
  // The window lists the newest trade first, the reverse of told, so rows 1 and 2 are its last two
  // ticks.
  table.setFocus();
  zor::gui::keyPress(&table, 'c', false, true);
  zor::gui::processEvents(200);
  std::istringstream copied(zor::gui::clipboardText());
  std::string line;
  for (const TesselTick* tick : {&newest, &before}) {
    ASSERT_TRUE(std::getline(copied, line));
    EXPECT_EQ(line.substr(0, 9), timeText(tick->time) + "\t") << line;
    // Three tabs make four columns. The time is checked at the start of the line and the volume
    // after a tab.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
    EXPECT_NE(line.find("\t" + std::to_string(static_cast<long>(tick->volume))), std::string::npos) << line;
  }
  // No third line: only the two selected rows were copied.
  EXPECT_FALSE(std::getline(copied, line));

  // Saved before makeDesk, which closes this desk and its windows.
  ASSERT_TRUE(first.saveDesktop());
  QuoteDesk& second = makeDesk();
  EXPECT_TRUE(second.start());
  DeskWindow* restored = nullptr;
  ASSERT_TRUE(settle([&] {
    // Looked up anew on each try, since the window may appear only after some events have been
    // processed.
    restored = windowOfType(timeSalesType);
    return restored && restored->contentsText().rfind(expected, 0) == 0;
  })) << (restored ? restored->contentsText() : "no window");
  EXPECT_EQ(client.disconnect(), 0u);
}

TEST_F(TimeSalesTest, UnderARunningMarketTheNewTradesArriveWithoutAGap) {
  MarketdProcess server(
      {"--seed", "3", "--at", "10:00:00", "--speed", "120", "--venue-size", "20", "--interval", "200"});
  ASSERT_TRUE(server.running());
  startSession(server);
  QuoteDesk& shown = makeDesk();
  DeskWindowSettings venue;
  venue.hapl = 2;
  DeskWindow* monitor = shown.newWindow(monitorType, venue);
  ASSERT_NE(monitor, nullptr);
  ASSERT_TRUE(settle([&] { return monitor->table()->getNumberOfRows() == 20; }));
  DeskWindow* window = openFromMonitor(*monitor, 1);  // the busiest of the venue
  ASSERT_NE(window, nullptr);
  std::vector<WatchedInstrument> chosen = monitor->quoteMonitor()->selectedInstruments();
  ASSERT_EQ(chosen.size(), 1u);
  const TradeKey key{2, chosen.front().securityNumber, 0, 0};
  // The trades up to now have to arrive first. Their count is the base for the next wait, which
  // needs three more and so proves that live trades reach the window.
  ASSERT_TRUE(settle([&] { return numberOf(window->contentsText(), "trades") > 0; }));
  const long opened = numberOf(window->contentsText(), "trades");
  ASSERT_TRUE(settle([&] { return numberOf(window->contentsText(), "trades") >= opened + 3; }))
      << "live: " << window->contentsText();

  TesselClient client(9);
  testing::internal::CaptureStderr();
  ASSERT_EQ(client.connect(server.host().c_str()), 0u);
  testing::internal::GetCapturedStderr();
  std::optional<std::vector<TesselTick>> told = client.requestTicks(key.hapl, key.securityNumber, 0, 0, 0);
  ASSERT_TRUE(told);
  // The session's own store is compared here and not the window's text, as it holds the number,
  // price and time of each trade.
  std::vector<Trade> held = session.trades().trades(key);
  // The market runs on, so the server may know more trades than the session holds; only the common
  // part is compared.
  ASSERT_LE(held.size(), told->size());
  for (std::size_t i = 0; i < held.size(); ++i) {
    // Trade numbers start at 0 and rise by one, so each must equal its index. With 0, 1, 3 the
    // check stops at index 2. It also makes sure that the same index means the same trade in both
    // lists.
    ASSERT_EQ(held[i].number, i) << "a gap before " << held[i].number;
    EXPECT_EQ(held[i].price, (*told)[i].price) << i;
    EXPECT_EQ(held[i].time, (*told)[i].time) << i;
  }
  EXPECT_EQ(client.disconnect(), 0u);
}

// The watch list on screen, headless: rows of several venues that flash and
// tick, grey while the feed is down, copied with Ctrl+C and removed through
// the context menu.
#include "views/watch_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "monitor_screen_fixture.h"
#include "tests/support/pump_until.h"
#include "zor/gui/iclipboard.h"

namespace {

using namespace std::chrono_literals;
using WatchListTest = MonitorScreenTest;

// A watch list of two venues: its rows flash and tick as a monitor's do,
// each on its own instrument also after a row above it was removed; while
// the feed is down its figures are grey.
TEST_F(WatchListTest, WatchListRowsFlashTickAndGreyWhenStale) {
  for (long hapl : {1L, 2L}) {
    loadStockList(store, {.hapl = hapl,
                          .count = 3,
                          .firstSecurity = hapl * 10 + 1,
                          .symbol = "W",
                          .lastStep = 0.0f,
                          .prevClose = 10.0f});
  }
  showWatchList({{1, 11, 0, 0}, {1, 12, 0, 0}, {2, 21, 0, 0}});
  const long last = 3, change = 5;  // symbol, name, venue, last, time, change
  unsigned long plain = background(3, last);
  ASSERT_EQ(plain, 0xFFFFFFu);

  shown->selectRow(1, btfRepaint | btfSynchronous);
  watchList->removeSelected();  // venue 1's 11 goes: 12 and venue 2's 21 move up
  zor::gui::processEvents(2000);
  std::thread feed([&] {
    store.merge(lastUpdate(1, 12, 11.0f, 100100.0f));  // up
    store.merge(lastUpdate(2, 21, 9.0f, 100100.0f));   // down
  });
  feed.join();
  ASSERT_TRUE(zor_test::pumpUntil([&] { return background(1, last) == flashColor; }, 2s))
      << std::hex << background(1, last);
  EXPECT_EQ(background(2, last), flashColor);
  EXPECT_TRUE(cellShows(1, last, upTickColor));
  EXPECT_TRUE(cellShows(2, change, downTickColor));
  ASSERT_TRUE(
      zor_test::pumpUntil([&] { return background(1, last) == plain && background(2, last) == plain; }, 10s));
  EXPECT_TRUE(cellShows(2, last, downTickColor)) << "the tick colour stays after the flash";

  watchList->setStale(true);
  zor::gui::processEvents(2000);
  EXPECT_FALSE(cellShows(2, last, downTickColor));
  EXPECT_TRUE(cellShows(2, last, 0x808080)) << "grey while the feed is down";
}

// A watch list's rows are copied with Ctrl+C and removed through the
// context menu, so the mouse alone can take a row out.
TEST_F(WatchListTest, WatchListCopiesWithCtrlCAndRemovesThroughItsContextMenu) {
  loadStockList(store, {.hapl = 1, .count = 3, .firstSecurity = 11, .symbol = "W", .lastStep = 0.0f});
  showWatchList({{1, 11, 0, 0}, {1, 12, 0, 0}, {1, 13, 0, 0}});
  bTable& table = *shown;

  table.selectRow(3, btfRepaint | btfSynchronous);
  table.selectRow(1, btfRepaint | btfSynchronous);
  table.setFocus();
  zor::gui::keyPress(&table, 'c', false, true);
  zor::gui::processEvents(500);
  std::string copied = zor::gui::clipboardText();
  EXPECT_EQ(copied.rfind("W1\tName\t", 0), 0u) << copied;
  EXPECT_NE(copied.find("\nW3\tName\t"), std::string::npos) << copied;
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 2) << "the two selected rows, a line each";
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '\t'), 2 * (table.columnCount() - 1));

  table.deselectAllRows(btfRepaint | btfSynchronous);
  table.selectRow(2, btfRepaint | btfSynchronous);
  zor::gui::mouseClick(table.cellCanvas(), inner(2, 0).center(), 2, false, false);
  zor::gui::processEvents(500);
  IPopupMenu& menu = watchList->contextMenu();
  ASSERT_TRUE(menu.isShown());
  zor::gui::mouseClick(&table, menu.itemRect(WatchList::removeRows).center(), 1, false, false);
  zor::gui::processEvents(500);
  EXPECT_EQ(WatchList::toText(watchList->instruments()), "1:11:0:0,1:13:0:0");
  EXPECT_EQ(table.getNumberOfRows(), 2);
}

}  // namespace

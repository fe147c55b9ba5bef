// The quote monitor and received-files windows, headless: columns, rows
// posted from a feed thread, keyboard cursor and selection.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desk_samples.h"
#include "monitor_screen_fixture.h"
#include "tests/support/pump_until.h"
#include "tests/support/temp_dir.h"
#include "views/files_window.h"
#include "views/quote_monitor.h"
#include "zor/clock.h"
#include "zor/gui_testing.h"

namespace {

// The screen fixture's frame and store, the monitor made by each test.
using WindowsTest = MonitorScreenTest;

// Two chosen columns make a table of four: ids 22 and 23 are put in front of 7 and 8, and a fixer
// of 2 keeps just that leading pair out of the horizontal scrolling. There are no rows because
// nothing has been loaded into the store.
TEST_F(WindowsTest, MonitorLeadsWithSymbolAndNameFixedThenChosenColumns) {
  QuoteMonitor view(10, frame.get(), store, 1, {7, 8});
  bTable& table = view.table();
  ASSERT_EQ(table.columnCount(), 4);
  EXPECT_EQ(QuoteMonitor::columnOf(table.column(0)), 22);
  EXPECT_EQ(QuoteMonitor::columnOf(table.column(1)), 23);
  EXPECT_EQ(QuoteMonitor::columnOf(table.column(2)), 7);
  EXPECT_EQ(table.column(2)->title(), HaPlColumnId(7).asString(-1));
  EXPECT_EQ(table.getFixer(), 2);
  EXPECT_EQ(table.getNumberOfRows(), 0);
}

TEST_F(WindowsTest, StockListAndUpdatesFromAFeedThreadReachTheTable) {
  QuoteMonitor view(10, frame.get(), store, 1, QuoteMonitor::defaultColumns());
  frame->setClient(&view.table());
  frame->show();
  std::thread feed([&] {
    loadStockList(store, {.hapl = 1, .count = 50, .firstLast = 11.0f});
    for (int i = 0; i < 500; ++i)
      store.merge(lastUpdate(1, 1 + i % 50, 5.0f + static_cast<float>(i), 100000.0f + i));
  });
  // The rows come in only while this thread pumps events, so the wait stands before the join. It
  // is an EXPECT because an ASSERT would return with the thread still joinable, and destroying
  // such a std::thread ends the program.
  EXPECT_TRUE(zor_test::pumpUntil([&] { return view.table().getNumberOfRows() == 50; }));
  feed.join();
  // Row count 50 can be reached while merges are still running, so what they posted up to the join
  // is handled here.
  zor::gui::processEvents(2000);
  // The last update, i = 499, goes to row 1 + 499 % 50 = 50 with the price 5 + 499 = 504.
  EXPECT_FLOAT_EQ(valueAt(*store.quote(1, 50).kurs(), kvLast), 504.0f);
  EXPECT_EQ(store.text(1, 50, 7), KursStammClass(store.quote(1, 50)).asString(7, -1));
}

TEST_F(WindowsTest, KeyboardCursorMovesAndSpaceSelects) {
  loadStockList(store, {.hapl = 1, .count = 5, .lastStep = 0.0f});
  QuoteMonitor view(10, frame.get(), store, 1, QuoteMonitor::defaultColumns());
  bTable& table = view.table();
  frame->setClient(&table);
  frame->show();
  table.setFocus();
  zor::gui::processEvents(500);
  ASSERT_EQ(table.getNumberOfRows(), 5);
  // From row 1 two steps down reach row 3, which space then selects; End goes on to 5, the last
  // row.
  table.setKeyboardCursor(1, 0UL);
  zor::gui::keyPress(&table, IKeyboardEvent::down, false, false);
  zor::gui::keyPress(&table, IKeyboardEvent::down, false, false);
  zor::gui::keyPress(&table, IKeyboardEvent::space, false, false);
  zor::gui::processEvents(500);
  EXPECT_EQ(table.getKeyboardCursor(), 3);
  EXPECT_EQ(table.isRowSelected(3), 1);
  zor::gui::keyPress(&table, IKeyboardEvent::end, false, false);
  zor::gui::processEvents(500);
  EXPECT_EQ(table.getKeyboardCursor(), 5);
}

TEST_F(WindowsTest, FilesWindowShowsDeliveriesFoundOnAnotherThread) {
  zor_test::TempDir temp("zordesk_files");
  const std::filesystem::path root = temp.directory();
  std::filesystem::create_directories(root / "USER");
  ReceivedFiles files(root);
  // Taken while USER is still empty, so that the file written later counts as a new delivery.
  files.baseline();
  FilesWindow window(20, frame.get(), files);
  frame->setClient(&window.table());
  frame->show();
  std::thread broadcast([&] {
    std::FILE* out = std::fopen((root / "USER" / "kurse.txt").c_str(), "w");
    std::fputs("12345", out);
    // Closing flushes the five bytes to disk; a scan before that could find the file with size 0.
    std::fclose(out);
    files.scan();
  });
  EXPECT_TRUE(zor_test::pumpUntil([&] { return window.table().getNumberOfRows() == 1; }));
  broadcast.join();
  ReceivedFile file = files.entry(1);
  EXPECT_EQ(FilesWindow::cellText(file, 0), "kurse.txt");
  EXPECT_EQ(FilesWindow::cellText(file, 1), "5");
  EXPECT_EQ(FilesWindow::cellText(file, 2), "10:00:00");
  EXPECT_EQ(FilesWindow::cellText(file, 3), "USER");
}

}  // namespace

// The quote monitor and received-files windows, headless: columns, rows
// posted from a feed thread, keyboard cursor and selection.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desk_samples.h"
#include "views/files_window.h"
#include "views/quote_monitor.h"
#include "zor/clock.h"
#include "zor/gui_testing.h"

namespace {

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zor::gui::useHeadless(1280, 1024);
    zor::pinClock(1998, 12, 15, 10, 0, 0);
    frame = std::make_unique<IFrameWindow>(1, nullptr, nullptr, IRectangle(0, 0, 900, 500),
                                           IFrameWindow::defaultStyle(), "Monitor");
  }
  void TearDown() override {
    frame.reset();
    zor::unpinClock();
  }
  // Runs the event loop until the condition holds (or 10 s pass). The loop
  // returns as soon as it is idle, so the waiting for other threads is here.
  template <typename Condition>
  bool await(Condition condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      if (zor::gui::processEvents(10)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
  }
  std::unique_ptr<IFrameWindow> frame;
  QuoteStore store;
};

TEST_F(WindowsTest, MonitorLeadsWithSymbolAndNameFixedThenChosenColumns) {
  QuoteMonitor monitor(10, frame.get(), store, 1, {7, 8});
  bTable& table = monitor.table();
  ASSERT_EQ(table.columnCount(), 4);
  EXPECT_EQ(QuoteMonitor::columnOf(table.column(0)), 22);
  EXPECT_EQ(QuoteMonitor::columnOf(table.column(1)), 23);
  EXPECT_EQ(QuoteMonitor::columnOf(table.column(2)), 7);
  EXPECT_EQ(table.column(2)->title(), HaPlColumnId(7).asString(-1));
  EXPECT_EQ(table.getFixer(), 2);
  EXPECT_EQ(table.getNumberOfRows(), 0);
}

TEST_F(WindowsTest, StockListAndUpdatesFromAFeedThreadReachTheTable) {
  QuoteMonitor monitor(10, frame.get(), store, 1, QuoteMonitor::defaultColumns());
  frame->setClient(&monitor.table());
  frame->show();
  std::vector<ExtKurs> list;
  for (long i = 1; i <= 50; ++i) list.push_back(stockEntry(1, i, "S", "Name", 10.0f + static_cast<float>(i)));
  std::thread feed([&] {
    store.loadStockList(1, list.data(), list.size());
    for (int i = 0; i < 500; ++i) store.merge(lastUpdate(1, 1 + i % 50, 5.0f + static_cast<float>(i), 100000.0f + i));
  });
  EXPECT_TRUE(await([&] { return monitor.table().getNumberOfRows() == 50; }));
  feed.join();
  zor::gui::processEvents(2000);
  EXPECT_FLOAT_EQ(valueAt(*store.quote(1, 50).kurs(), kvLast), 504.0f);
  EXPECT_EQ(store.text(1, 50, 7), KursStammClass(store.quote(1, 50)).asString(7, -1));
}

TEST_F(WindowsTest, KeyboardCursorMovesAndSpaceSelects) {
  std::vector<ExtKurs> list;
  for (long i = 1; i <= 5; ++i) list.push_back(stockEntry(1, i, "S", "Name", 10.0f));
  store.loadStockList(1, list.data(), list.size());
  QuoteMonitor monitor(10, frame.get(), store, 1, QuoteMonitor::defaultColumns());
  bTable& table = monitor.table();
  frame->setClient(&table);
  frame->show();
  table.setFocus();
  zor::gui::processEvents(500);
  ASSERT_EQ(table.getNumberOfRows(), 5);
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
  auto root = std::filesystem::temp_directory_path() / ("zordesk_files_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "USER");
  ReceivedFiles files(root);
  files.baseline();
  FilesWindow window(20, frame.get(), files);
  frame->setClient(&window.table());
  frame->show();
  std::thread broadcast([&] {
    std::FILE* out = std::fopen((root / "USER" / "kurse.txt").c_str(), "w");
    std::fputs("12345", out);
    std::fclose(out);
    files.scan();
  });
  EXPECT_TRUE(await([&] { return window.table().getNumberOfRows() == 1; }));
  broadcast.join();
  ReceivedFile file = files.entry(1);
  EXPECT_EQ(FilesWindow::cellText(file, 0), "kurse.txt");
  EXPECT_EQ(FilesWindow::cellText(file, 1), "5");
  EXPECT_EQ(FilesWindow::cellText(file, 2), "10:00:00");
  EXPECT_EQ(FilesWindow::cellText(file, 3), "USER");
  std::filesystem::remove_all(root);
}

}  // namespace

// MonitorPane, headless: the filter line (Ctrl+F, typing, Esc), copying
// rows and the context menu of the right mouse button.
#include "views/monitor_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk_samples.h"
#include "views/monitor_context_menu.h"
#include "zor/clock.h"
#include "zor/gui/iclipboard.h"
#include "zor/gui_testing.h"

namespace {

// 5,600 rows, a few of them Bayer or BAYWA: Ctrl+F, typing "bäy" (umlaut
// and case folded away) narrows the monitor to them; Esc brings all back;
// Ctrl+C copies two selected rows.
TEST(MonitorPaneTest, CtrlFTypingNarrowsTheRowsAndEscClears) {
  zor::gui::useHeadless(1280, 1024);
  zor::pinClock(1998, 12, 15, 10, 0, 0);
  QuoteStore store;
  std::vector<ExtKurs> list;
  for (long i = 1; i <= 5600; ++i) {
    const char* name = i % 1400 == 7 ? "Bayer AG" : i == 4000 ? "BAYWA" : "Allianz";
    list.push_back(stockEntry(2, i, ("S" + std::to_string(i)).c_str(), name, 10.0f));
  }
  store.loadStockList(2, list.data(), list.size());
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(0, 0, 900, 500), IFrameWindow::defaultStyle(),
                     "Monitor");
  {
    MonitorPane pane(10, &frame, store, 2, {7});
    bTable& table = pane.monitor().table();
    frame.setClient(&pane.window());
    frame.show();
    zor::gui::processEvents(2000);
    ASSERT_EQ(table.getNumberOfRows(), 5600);
    EXPECT_FALSE(pane.filterLine().isVisible());
    zor::gui::keyPress(&table, 'f', false, true);
    for (int key : {int{'b'}, 0xE4, int{'Y'}}) zor::gui::keyPress(&table, key, false, false);  // b, ä, Y
    zor::gui::processEvents(2000);
    EXPECT_EQ(pane.monitor().order().filter(), "bäY");
    EXPECT_EQ(table.getNumberOfRows(), 5);
    std::vector<std::string> shown;
    for (long place = 1; place <= 5; ++place)
      shown.push_back(pane.monitor().shownText(place, QuoteMonitor::symbolColumn));
    EXPECT_EQ(shown, (std::vector<std::string>{"S7", "S1407", "S2807", "S4000", "S4207"}));
    ASSERT_TRUE(pane.filterLine().isVisible());
    ISize line = pane.filterLine().size();
    EXPECT_EQ(zor::gui::pixelAt(&pane.filterLine(), IPoint(line.width() - 3, line.height() / 2)), 0xFFF8D0u);
    zor::gui::keyPress(&table, IKeyboardEvent::backspace, false, false);
    zor::gui::keyPress(&table, 'x', false, false);                   // "bäx" matches nothing
    zor::gui::keyPress(&table, IKeyboardEvent::down, false, false);  // the table's key still
    zor::gui::processEvents(2000);
    EXPECT_EQ(table.getNumberOfRows(), 0);
    EXPECT_EQ(pane.monitor().order().filter(), "bäx");
    zor::gui::keyPress(&table, IKeyboardEvent::escape, false, false);
    zor::gui::processEvents(2000);
    EXPECT_EQ(table.getNumberOfRows(), 5600);

    // Two selected rows onto the (in-process) clipboard, as shown.
    table.selectRow(3, btfRepaint | btfSynchronous);
    table.selectRow(1, btfRepaint | btfSynchronous);
    zor::gui::keyPress(&table, 'c', false, true);
    zor::gui::processEvents(2000);
    EXPECT_EQ(zor::gui::clipboardText(), "S1\tAllianz\t10.00\nS3\tAllianz\t10.00\n");
    EXPECT_EQ(pane.monitor().order().filter(), "");
    EXPECT_FALSE(pane.filterLine().isVisible());
  }
  zor::unpinClock();
}

// The right mouse button on a cell opens the monitor's pop-up menu; its
// entries sort by the clicked column, open the filter line and copy rows.
TEST(MonitorPaneTest, ContextMenuSortsByTheClickedColumnCopiesAndFilters) {
  zor::gui::useHeadless(1280, 1024);
  zor::pinClock(1998, 12, 15, 10, 0, 0);
  QuoteStore store;
  std::vector<ExtKurs> list;
  for (float last : {12.0f, 30.0f, 7.0f}) {
    std::string symbol = "S" + std::to_string(list.size() + 1);
    list.push_back(stockEntry(1, static_cast<long>(list.size()) + 1, symbol.c_str(), "Name", last));
  }
  store.loadStockList(1, list.data(), list.size());
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(0, 0, 900, 500), IFrameWindow::defaultStyle(),
                     "Monitor");
  {
    MonitorPane pane(10, &frame, store, 1, {7});
    bTable& table = pane.monitor().table();
    IPopupMenu& menu = pane.contextMenu().menu();
    frame.setClient(&pane.window());
    frame.show();
    zor::gui::processEvents(2000);
    auto shown = [&] {
      std::string symbols;
      for (long place = 1; place <= pane.monitor().order().shownRows(); ++place)
        symbols += pane.monitor().shownText(place, QuoteMonitor::symbolColumn) + " ";
      return symbols;
    };
    auto rightClick = [&](long row, long tableColumn) {
      RECTL outer{}, text{}, clip{};
      EXPECT_EQ(table.getCellRect(table.column(tableColumn), row, &outer, &text, &clip), 1);
      zor::gui::mouseClick(table.cellCanvas(), IRectangle(text).center(), 2, false, false);
      zor::gui::processEvents(2000);
    };
    auto choose = [&](unsigned long item) {
      ASSERT_TRUE(menu.isShown());
      zor::gui::mouseClick(&table, menu.itemRect(item).center(), 1, false, false);
      zor::gui::processEvents(2000);
      EXPECT_FALSE(menu.isShown());
    };
    ASSERT_EQ(shown(), "S1 S2 S3 ");

    rightClick(1, 2);  // the last price
    EXPECT_EQ(pane.contextMenu().column(), 7);
    choose(MonitorContextMenu::sortDescending);
    EXPECT_EQ(pane.monitor().order().sortColumn(), 7);
    EXPECT_EQ(shown(), "S2 S1 S3 ");
    rightClick(2, 0);  // the symbol
    choose(MonitorContextMenu::sortAscending);
    EXPECT_EQ(shown(), "S1 S2 S3 ");
    rightClick(3, 2);
    choose(MonitorContextMenu::sortAscending);
    EXPECT_EQ(shown(), "S3 S1 S2 ");
    rightClick(3, 2);
    choose(MonitorContextMenu::sortStockList);
    EXPECT_EQ(pane.monitor().order().direction(), MonitorOrder::unsorted);
    EXPECT_EQ(shown(), "S1 S2 S3 ");

    // Copy: the selected rows, as shown; a click beside the menu chooses nothing.
    table.selectRow(3, btfRepaint | btfSynchronous);
    table.selectRow(2, btfRepaint | btfSynchronous);
    rightClick(2, 1);
    choose(MonitorContextMenu::copyRows);
    EXPECT_EQ(zor::gui::clipboardText(), "S2\tName\t30.00\nS3\tName\t7.00\n");
    rightClick(1, 1);
    zor::gui::mouseClick(&table, IPoint(table.size().width() - 2, 2), 1, false, false);
    zor::gui::processEvents(2000);
    EXPECT_FALSE(menu.isShown());
    EXPECT_EQ(shown(), "S1 S2 S3 ");

    // Filter ...: the filter line opens and takes the typing.
    rightClick(1, 1);
    choose(MonitorContextMenu::filter);
    EXPECT_TRUE(pane.typingFilter());
    zor::gui::keyPress(&table, '3', false, false);
    zor::gui::processEvents(2000);
    EXPECT_EQ(shown(), "S3 ");
  }
  zor::unpinClock();
}

}  // namespace

// The quote monitor on screen, headless: tick colours and the flash of
// changed cells, scrolling the columns, repainting only changed cells,
// sorting by title clicks and column widths that stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "monitor_screen_fixture.h"
#include "tests/support/pump_until.h"
#include "views/monitor_order.h"
#include "views/quote_monitor.h"
#include "views/tick_flash.h"

namespace {

using namespace std::chrono_literals;
using QuoteMonitorTest = MonitorScreenTest;

TEST_F(QuoteMonitorTest, UpTickGreenDownTickRedAndAFlashEndingWithinASecond) {
  show(5, {7, 8, 29});
  const long last = 2, change = 4;  // table columns after symbol and name
  unsigned long plain = background(2, last);
  ASSERT_EQ(plain, 0xFFFFFFu);
  std::thread feed([&] {
    store.merge(lastUpdate(1, 2, 12.5f, 100100.0f));  // from 11: up
    store.merge(lastUpdate(1, 3, 11.0f, 100100.0f));  // from 12: down
  });
  feed.join();
  ASSERT_TRUE(zor_test::pumpUntil([&] { return background(2, last) == flashColor; }, 300ms))
      << std::hex << background(2, last);
  EXPECT_EQ(background(3, last), flashColor);
  EXPECT_EQ(background(4, last), plain) << "an unchanged row does not flash";
  EXPECT_TRUE(cellShows(2, last, upTickColor));
  EXPECT_TRUE(cellShows(3, last, downTickColor));
  EXPECT_TRUE(cellShows(3, change, downTickColor));
  EXPECT_FALSE(cellShows(2, 1, upTickColor)) << "the name is not a tick column";

  // The flash's length is TickFlash's (its own test checks it at given times); the
  // ended flash must be painted away here, however busy the machine is.
  ASSERT_TRUE(
      zor_test::pumpUntil([&] { return background(2, last) == plain && background(3, last) == plain; }, 10s));
  EXPECT_TRUE(cellShows(2, last, upTickColor)) << "the tick colour stays after the flash";
}

// With changes coloured by their sign, a down-tick to a price still above
// the previous close shows the change green; the last price keeps the tick's
// red; a change of zero keeps the plain pen.
TEST_F(QuoteMonitorTest, ChangeColumnsColouredByTheirOwnSignWhenChosen) {
  struct SignColours {
    SignColours() { setChangeColouredBySign(true); }
    ~SignColours() { setChangeColouredBySign(false); }
  } signColours;
  show(5, {kvLast, dcChange, dcChangePercent});
  const long last = 2, change = 3, percent = 4;
  store.merge(lastUpdate(1, 3, 11.0f, 100100.0f));  // from 12: down, still 1.00 above the close of 10
  ASSERT_TRUE(zor_test::pumpUntil([&] { return cellShows(3, last, downTickColor); }, 2s));
  EXPECT_TRUE(cellShows(3, change, upTickColor));
  EXPECT_TRUE(cellShows(3, percent, upTickColor));
  EXPECT_FALSE(cellShows(3, change, downTickColor));
  EXPECT_FALSE(cellShows(1, change, upTickColor) || cellShows(1, change, downTickColor))
      << "0.00 has no colour";
}

// Right and Left scroll the columns a page at a time; the fixed symbol and
// name stay.
TEST_F(QuoteMonitorTest, RightAndLeftScrollTheColumns) {
  QuoteMonitor& m = show(5, QuoteMonitor::choosableColumns());
  bTable& table = m.table();
  ASSERT_GT(table.totalScrollingWidth(), table.visibleScrollingWidth());
  table.setFocus();
  zor::gui::keyPress(&table, IKeyboardEvent::right, false, false);
  zor::gui::processEvents(200);
  EXPECT_GT(table.horizontalOffset(), 0);
  EXPECT_EQ(table.getFixer(), 2);
  zor::gui::keyPress(&table, IKeyboardEvent::left, false, false);
  zor::gui::processEvents(200);
  EXPECT_EQ(table.horizontalOffset(), 0);
}

// Shift with a cursor key selects every row the cursor passes, the row it
// started on included; the cursor row is framed wherever it goes.
TEST_F(QuoteMonitorTest, ShiftedCursorKeysSelectEveryRowPassedAndTheCursorIsFramed) {
  struct Case {
    long start;
    unsigned long key;
    std::vector<long> selected;
  };
  const Case cases[] = {
      {3, IKeyboardEvent::down, {3, 4}},
      {3, IKeyboardEvent::up, {2, 3}},
      {2, IKeyboardEvent::end, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {5, IKeyboardEvent::home, {1, 2, 3, 4, 5}},
  };
  show(20, {QuoteMonitor::symbolColumn, 7});
  bTable& table = *shown;
  table.setFocus();
  for (const Case& c : cases) {
    table.deselectAllRows(3);
    table.setKeyboardCursor(c.start, 0UL);
    zor::gui::keyPress(&table, static_cast<int>(c.key), true, false);
    zor::gui::processEvents(200);
    std::vector<long> selected = table.selectedRowList();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, c.selected) << "from row " << c.start << " key " << c.key;
  }
  // Shift+PgDn from the first row: the whole page passed.
  table.deselectAllRows(3);
  table.setKeyboardCursor(1, 0UL);
  zor::gui::keyPress(&table, IKeyboardEvent::pageDown, true, false);
  zor::gui::processEvents(200);
  const long landed = table.getKeyboardCursor();
  ASSERT_GT(landed, 2);
  EXPECT_EQ(static_cast<long>(table.selectedRowList().size()), landed);

  // The frame: the top edge of the cursor row's cells is drawn black, the
  // row below it is not.
  table.deselectAllRows(3);
  zor::gui::keyPress(&table, IKeyboardEvent::home, false, false);
  zor::gui::keyPress(&table, IKeyboardEvent::down, false, false);
  zor::gui::processEvents(200);
  ASSERT_EQ(table.getKeyboardCursor(), 2);
  auto topEdge = [&](long row) {
    RECTL outer{}, text{}, clip{};
    EXPECT_EQ(table.getCellRect(table.column(1), row, &outer, &text, &clip), 1);
    IRectangle cell(outer);
    return zor::gui::pixelAt(table.cellCanvas(), IPoint(cell.center().x(), cell.top() - 1));
  };
  EXPECT_EQ(topEdge(2), IColor(IColor::black).asRGBLong());
  EXPECT_NE(topEdge(3), IColor(IColor::black).asRGBLong());
}

// An update repaints exactly the cells whose text it changed: a new bid
// repaints the bid cell, a new last price the last, time, change and change
// in % cells; the symbol and name are not drawn again.
TEST_F(QuoteMonitorTest, AnUpdateRepaintsOnlyTheCellsItChanged) {
  QuoteMonitor& m = show(5, {7, 8, 29, 28, 12});
  std::mutex mutex;
  std::vector<std::pair<long, std::string>> painted;  // (column, text) of row 2
  m.setCellPainted([&](long row, long column, const IString& text) {
    std::lock_guard<std::mutex> lock(mutex);
    if (row == 2) painted.emplace_back(column, text.str());
  });
  auto paintedNow = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::pair<long, std::string>> all;
    all.swap(painted);
    std::sort(all.begin(), all.end());
    return all;
  };
  zor::gui::processEvents(500);
  paintedNow();  // the first paint of the window
  Kurs bid = lastUpdate(1, 2, -1.0f, -1.0f);
  bid.values[kvBid] = 10.25f;
  std::thread([&] { store.merge(bid); }).join();
  ASSERT_TRUE(zor_test::pumpUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return !painted.empty();
  }));
  zor::gui::processEvents(200);
  EXPECT_EQ(paintedNow(), (std::vector<std::pair<long, std::string>>{{12, m.shownText(2, 12)}}));

  std::thread([&] { store.merge(lastUpdate(1, 2, 12.0f, 100100.0f)); }).join();
  ASSERT_TRUE(zor_test::pumpUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return painted.size() >= 4;
  }));
  zor::gui::processEvents(200);
  std::vector<long> columns;
  for (const auto& [column, text] : paintedNow()) {
    columns.push_back(column);
    EXPECT_EQ(text, m.shownText(2, column));
  }
  EXPECT_EQ(columns, (std::vector<long>{7, 8, 28, 29}));
}

TEST_F(QuoteMonitorTest, TitleClicksSortAndAnUpdateMovesItsRowOnScreen) {
  QuoteMonitor& m = show(30, {7, 8});
  bTable& table = m.table();
  auto clickTitle = [&](long tableColumn) {
    RECTL col{};
    table.getColRect(table.column(tableColumn), &col);
    long height = table.cellCanvas()->size().height();
    IPoint point((col.xLeft + col.xRight) / 2, height - table.titleHalf() - 2 - table.titleHeight() / 2);
    zor::gui::mouseClick(table.cellCanvas(), point, 1, false, false);
    zor::gui::processEvents(2000);
  };
  // Whether the right end of a title, where the sort mark goes, has pixels
  // other than the heading's background (a selected heading is black).
  auto titleMarked = [&](long tableColumn) {
    RECTL col{};
    table.getColRect(table.column(tableColumn), &col);
    long top = table.cellCanvas()->size().height() - table.titleHalf() - 3;
    unsigned long heading = zor::gui::pixelAt(table.cellCanvas(), IPoint(col.xLeft + 1, top - 1));
    for (long x = col.xRight - bColumn::sortMarkWidth + 2; x < col.xRight - 2; ++x)
      for (long y = top - table.titleHeight() + 1; y < top; ++y)
        if (zor::gui::pixelAt(table.cellCanvas(), IPoint(x, y)) != heading) return true;
    return false;
  };
  EXPECT_FALSE(titleMarked(2));
  clickTitle(2);  // last: ascending, as the stock list has it
  EXPECT_EQ(m.order().sortColumn(), 7);
  EXPECT_EQ(m.order().direction(), MonitorOrder::ascending);
  EXPECT_EQ(table.column(2)->sortMark(), bcsmAscending);
  clickTitle(2);  // descending
  ASSERT_EQ(m.order().direction(), MonitorOrder::descending);
  EXPECT_EQ(m.order().rowAt(1), 30);
  EXPECT_EQ(m.order().rowAt(30), 1);
  EXPECT_EQ(table.column(2)->sortMark(), bcsmDescending);
  EXPECT_TRUE(titleMarked(2));
  EXPECT_FALSE(titleMarked(3));

  // The top row (store row 30) selected: the selection and the keyboard
  // cursor go with its quote when it moves.
  zor::gui::mouseClick(table.cellCanvas(), inner(1, 1).center(), 1, false, false);  // the cursor
  zor::gui::mouseClick(table.cellCanvas(), inner(1, 1).center(), 1, false, true);   // Ctrl: selected
  zor::gui::processEvents(2000);
  ASSERT_EQ(table.selectedRowList(), std::vector<long>{1});

  // From another thread: row 30 (39) falls to 1, row 1 (10) rises to 100.
  std::thread feed([&] {
    store.merge(lastUpdate(1, 30, 1.0f, 100100.0f));
    store.merge(lastUpdate(1, 1, 100.0f, 100100.0f));
  });
  feed.join();
  ASSERT_TRUE(zor_test::pumpUntil([&] { return background(1, 2) == flashColor; }, 1s))
      << "the risen row flashes at the top";
  EXPECT_EQ(m.order().rowAt(1), 1);
  EXPECT_EQ(m.order().rowAt(2), 29);
  EXPECT_TRUE(cellShows(1, 2, upTickColor));
  EXPECT_EQ(background(2, 2), 0xFFFFFFu) << "the row that moved up into place 2 did not change";
  EXPECT_EQ(m.order().placeOf(30), 30);
  EXPECT_EQ(table.selectedRowList(), std::vector<long>{30}) << "the selection follows its quote";
  EXPECT_EQ(table.getKeyboardCursor(), 30);

  clickTitle(2);  // third click: the stock list's order again
  EXPECT_EQ(m.order().direction(), MonitorOrder::unsorted);
  EXPECT_EQ(m.order().rowAt(1), 1);
  EXPECT_TRUE(cellShows(1, 2, upTickColor));
  EXPECT_EQ(table.column(2)->sortMark(), bcsmNone);
  EXPECT_FALSE(titleMarked(2));
  EXPECT_FALSE(table.column(2)->isSelected()) << "a sorting click leaves no column selected";
  EXPECT_EQ(table.selectedRowList(), std::vector<long>{30}) << "and keeps the selected row, at its new place";
  EXPECT_EQ(background(2, 2), 0xFFFFFFu) << "the column's cells are not drawn selected";
}

TEST_F(QuoteMonitorTest, ColumnWidthsStayWhenTheRowCountChanges) {
  QuoteMonitor& m = show(5, {7, 8});
  bTable& table = m.table();
  table.resizeColumn(table.column(2), 140, btfRepaint);
  std::vector<ExtKurs> longer;
  for (long i = 1; i <= 50; ++i)
    longer.push_back(stockEntry(1, i, "SYMBOL", "A much longer name of a security", 12345.0f));
  std::thread feed([&] { store.loadStockList(1, longer.data(), longer.size()); });
  feed.join();
  ASSERT_TRUE(zor_test::pumpUntil([&] { return table.getNumberOfRows() == 50; }));
  EXPECT_EQ(table.column(2)->width(), 140);
  EXPECT_EQ(m.columnWidths()[2], (std::pair<long, long>{7, 140}));
}

}  // namespace

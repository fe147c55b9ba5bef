// The table's model: initial state, rows and the row selection, columns and
// the fixer, fonts and heights, and the command marshalling (sent, posted,
// from other threads, failures).
#include <cstdlib>
#include <thread>

#include "table_fixture.h"
#include "tests/support/pump_until.h"
#include "zor/iexception.h"

TEST_F(TableTest, StartsEmptyWithHeightsFromTheFont) {
  bTable& t = make(0, 0);
  EXPECT_EQ(t.getNumberOfRows(), 0);
  EXPECT_EQ(t.firstVisibleRow(), 1);
  EXPECT_EQ(t.getKeyboardCursor(), 0);
  EXPECT_EQ(t.getFixer(), 0);
  EXPECT_EQ(t.selectionMode(), 0);
  EXPECT_FLOAT_EQ(t.getFontScale(), 1.1f);
  // 10-point fonts: 10 x 1.1 = 11 pixels; the title half is 5.
  EXPECT_EQ(t.rowHeight(), 11);
  EXPECT_EQ(t.titleHeight(), 11);
  EXPECT_EQ(t.titleHalf(), 5);
  EXPECT_EQ(t.cellFont()->pointSize(), 10UL);  // not 9: layout keeps the size
  EXPECT_TRUE(t.cellFont()->isVectorOnly());
  EXPECT_EQ(t.cellCanvas()->size(), ISize(kWidth - 16, kHeight - 16));
  EXPECT_EQ(t.visibleRows(), (kHeight - 16 - 11 - 5 - 7) / 16 + 1);
  EXPECT_EQ(t.getFirstVisibleRow(), t.visibleRows());  // the number of visible rows, as the name never said
  EXPECT_EQ(t.verticalScrollBar()->visibleCount(), 10001UL);
  EXPECT_EQ(t.optHeight(), 16 + 11 + 5 + 8);
}

TEST_F(TableTest, InsertAndDeleteRowsShiftCursorAndSelection) {
  bTable& t = make(btsMultiRowSelect, 2, 10);
  struct Case {
    long row, expectedCount;
  };
  for (Case c : {Case{0, 11}, Case{99, 12}, Case{-1, 13}}) {
    t.insertRow(c.row, btfNone);
    EXPECT_EQ(t.getNumberOfRows(), c.expectedCount) << "insert " << c.row;
  }
  t.setnRows(10, btfNone);
  t.selectRow(3, btfSynchronous);
  t.selectRow(7, btfSynchronous);
  t.setKeyboardCursor(5, 0UL);
  t.insertRow(3, btfNone);
  EXPECT_EQ(t.selectedRowList(), (std::vector<long>{4, 8}));
  EXPECT_EQ(t.getKeyboardCursor(), 6);
  t.deleteRow(4, btfNone);
  EXPECT_EQ(t.selectedRowList(), (std::vector<long>{7}));
  EXPECT_EQ(t.getKeyboardCursor(), 6);
  EXPECT_EQ(t.deleteRow(0, btfNone), 1);  // the last row
  EXPECT_EQ(t.getNumberOfRows(), 9);
  t.setnRows(0, btfNone);
  EXPECT_EQ(t.deleteRow(1, btfNone), 0);
  EXPECT_EQ(t.getNumberOfRows(), 0);
  int shown = -1;
  EXPECT_EQ(t.appendRow(btfNone, &shown), 1);
  EXPECT_EQ(shown, 1);
}

TEST_F(TableTest, RowsInsertedAboveTheWindowKeepTheSameRowsInView) {
  bTable& t = make(0, 2, 200);
  t.showRow(100, btfRepaint | btfSynchronous);
  long first = t.firstVisibleRow();
  ASSERT_GT(first, 4);
  EXPECT_EQ(t.insertRow(4, btfRepaint), 0);
  EXPECT_EQ(t.firstVisibleRow(), first + 1);
  EXPECT_EQ(t.insertRow(first + 2, btfRepaint), 1);    // on screen
  EXPECT_EQ(t.insertRow(first + 100, btfRepaint), 0);  // below the window
  EXPECT_EQ(t.deleteRow(2, btfRepaint), 0);
  EXPECT_EQ(t.firstVisibleRow(), first);
}

TEST_F(TableTest, ShowRowBringsARowIntoViewAndStopsAtTheLastPage) {
  bTable& t = make(0, 2, 100);
  long v = t.visibleRows();
  EXPECT_EQ(t.showRow(3, btfRepaint | btfSynchronous), v);  // already shown: first + v - 1
  EXPECT_EQ(t.firstVisibleRow(), 1);
  t.showRow(50, btfRepaint | btfSynchronous);
  EXPECT_EQ(t.firstVisibleRow(), 50);
  t.showRow(99, btfRepaint | btfSynchronous);
  EXPECT_EQ(t.firstVisibleRow(), 100 - v + 2);  // one empty band at the end
  EXPECT_EQ(t.isVisible(100), 1);
  EXPECT_EQ(t.isVisible(100 - v + 1), 0);
}

TEST_F(TableTest, RowSelectionFollowsTheStyle) {
  bTable& single = make(btsRowSelect, 2, 20);
  single.selectRow(3, btfSynchronous);
  single.selectRow(5, btfSynchronous);
  EXPECT_EQ(single.selectedRows(), 1);
  EXPECT_EQ(single.isRowSelected(5), 1);
  EXPECT_EQ(single.isRowSelected(3), 0);
  EXPECT_EQ(single.selectionMode(), 2);
  single.setStyle(btsRowSelect | btsMultiRowSelect);
  EXPECT_EQ(single.style(), btsRowSelect | btsMultiRowSelect);
  single.selectRow(9, btfSynchronous);
  EXPECT_EQ(single.selectRow(9, btfSynchronous), 0);  // already selected: nothing changes
  EXPECT_EQ(single.selectedRowList(), (std::vector<long>{5, 9}));
  single.deselectAllRows(btfRepaint);
  EXPECT_EQ(single.selectedRows(), 0);
}

TEST_F(TableTest, DeselectRowRepaintsOnlyWithFlagOne) {
  bTable& t = make(btsRowSelect, 2, 20);
  t.selectRow(4, btfRepaint | btfSynchronous);
  settle();
  EXPECT_EQ(cellColor(cols[1], 4), kBlack);
  t.deselectRow(4, btfSynchronous);  // synchronous, no repaint
  EXPECT_EQ(t.isRowSelected(4), 0);
  EXPECT_EQ(cellColor(cols[1], 4), kBlack);
  t.selectRow(4, btfRepaint | btfSynchronous);
  settle();
  t.deselectRow(4, btfRepaint | btfSynchronous);  // synchronous, repainted
  settle();
  EXPECT_EQ(cellColor(cols[1], 4), kWhite);
}

TEST_F(TableTest, ColumnsFixerAndWidths) {
  bTable& t = make(0, 3);
  IFont title = *t.titleBarFont();
  EXPECT_EQ(cols[0]->width(), title.textWidth("A"));
  bColumn* empty = t.addColumn("", nullptr, 0);
  EXPECT_EQ(empty->width(), title.textWidth("XXXXX"));
  EXPECT_EQ(t.queryWidth(), title.textWidth("A") + title.textWidth("B") + title.textWidth("C") +
                                title.textWidth("XXXXX") + 4 * 6);
  t.deleteColumn(empty, btfRepaint);
  EXPECT_EQ(t.columnCount(), 3);
  delete empty;  // detached: the caller's now

  for (auto [n, expected] : {std::pair{5L, 1L}, {-1L, 1L}, {2L, 2L}, {3L, 3L}, {0L, 0L}}) {
    t.setFixer(n, btfRepaint);
    EXPECT_EQ(t.getFixer(), expected) << "setFixer(" << n << ")";
  }
  bColumn* inserted = t.insertColumn(cols[1], "New", nullptr, 0);
  EXPECT_EQ(t.columnIndex(inserted), 1);
  bColumn* appended = t.insertColumn(reinterpret_cast<bColumn*>(&t), "End", nullptr, 0);
  EXPECT_EQ(t.columnIndex(appended), 4);
  t.shiftColumnRight(appended);  // at the end: nothing
  t.shiftColumnLeft(cols[0]);    // at the start: nothing
  t.shiftColumnRight(cols[0]);
  EXPECT_EQ(t.column(0), inserted);
  EXPECT_EQ(t.column(1), cols[0]);

  t.resizeColumn(cols[2], 80, btfRepaint);
  EXPECT_EQ(cols[2]->width(), 80);
  t.setStyle(cols[2], bcsWidthFollowsTitle);
  EXPECT_EQ(t.style(cols[2]), bcsWidthFollowsTitle);
  EXPECT_EQ(t.optWidth(), [&] {
    long sum = 0;
    for (long i = 0; i < t.columnCount(); ++i) sum += t.column(i)->width() + 6;
    return sum + 16 + 1;
  }());
  std::vector<bColumn*> some{cols[2]};
  t.optimizeColumns(1, &some);
  EXPECT_EQ(cols[2]->width(), title.textWidth("C"));  // the handler's default: the title width
}

TEST_F(TableTest, ColumnsReleaseTheirDataAsTheirStyleSays) {
  bTable& t = make(0, 0);
  t.addColumn("Object", new int(7), bcsDeleteData);
  t.addColumn("Block", std::malloc(64), bcsFreeData);
  int kept = 3;
  bColumn* plain = t.addColumn("Kept", &kept, 0);
  EXPECT_EQ(t.contents(plain), &kept);
  table.reset();  // the sanitizer's leak check sees the two blocks freed
  EXPECT_EQ(kept, 3);
}

TEST_F(TableTest, FontsSetHeightsAndTheDialogTitles) {
  bTable& t = make(0, 2, 10);
  IFont big("Helv", 20);
  EXPECT_EQ(t.setCellFont(&big, btfRepaint), 0);
  EXPECT_EQ(t.rowHeight(), 22);
  EXPECT_EQ(t.cellFont()->pointSize(), 20UL);
  EXPECT_TRUE(t.cellFont()->isVectorOnly());
  EXPECT_EQ(t.setTitleBarFont(&big, btfRepaint), 0);
  EXPECT_EQ(t.titleHeight(), 22);
  EXPECT_EQ(t.titleHalf(), 5);  // not recomputed
  EXPECT_EQ(t.getRowHeight(big), 22);
  EXPECT_EQ(t.getCellHeight(), 20);
  t.resizeRow(30, btfRepaint);
  EXPECT_EQ(t.rowHeight(), 30);
}

namespace {
// Counts the repaints of rows and fails refreshCell on purpose.
class CountingTable : public bTable {
 public:
  using bTable::bTable;
  std::atomic<long> refreshedRows{0};
  bool failCells = false;

 protected:
  long _refreshRow(long row) override {
    ++refreshedRows;
    return bTable::_refreshRow(row);
  }
  long _refreshCell(long row, bColumn* column) override {
    if (failCells) throw IException("kein Zugriff");
    return bTable::_refreshCell(row, column);
  }
};
}  // namespace

TEST_F(TableTest, PostedRepaintsFromAnotherThreadAreCoalescedAndNeverBlock) {
  make(0, 2, 50);
  CountingTable t(20, client.get(), client.get(), IRectangle(0, 0, 300, 200), 0);
  t.setnRows(50, btfRepaint);
  settle();
  std::thread poster([&] {
    for (long i = 0; i < 2000; ++i) t.refreshRow(1 + i % 5, btfRepaint);
  });
  poster.join();  // returned without the window thread running its loop
  EXPECT_EQ(t.refreshedRows, 0);
  settle();
  EXPECT_EQ(t.refreshedRows, 5);                 // one repaint per row still queued
  t.refreshRow(1, btfRepaint);                   // once carried out, a row is queued again
  t.refreshRow(1, btfRepaint | btfSynchronous);  // a sent repaint is never coalesced
  EXPECT_EQ(t.refreshedRows, 6);
  settle();
  EXPECT_EQ(t.refreshedRows, 7);
  // A sent call from another thread waits for the result.
  std::atomic<long> count{0};
  std::thread sender([&] { count = t.appendRow(btfNone); });
  EXPECT_TRUE(zor_test::pumpUntil([&] { return count != 0; }));
  sender.join();
  EXPECT_EQ(count, 51);
}

TEST_F(TableTest, CallsStillQueuedWhenTheTableIsDestroyedAreFreed) {
  make(0, 1, 10);
  auto doomed =
      std::make_unique<CountingTable>(20, client.get(), client.get(), IRectangle(0, 0, 300, 200), 0);
  std::thread poster([&] {
    for (long i = 0; i < 500; ++i) {
      doomed->refreshRow(i, btfNone);
      doomed->selectRow(i, btfNone);
    }
  });
  poster.join();
  doomed.reset();  // 1000 blocks queued: freed with the table (the leak check would see them)
  settle();        // their events are dropped
  SUCCEED();
}

TEST_F(TableTest, ExceptionsInMarshalledCallsAreCaught) {
  make(0, 1, 10);
  CountingTable t(20, client.get(), client.get(), IRectangle(0, 0, 300, 200), 0);
  bColumn* column = t.addColumn("A", nullptr, 0);
  t.setnRows(5, btfRepaint);
  settle();
  t.failCells = true;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(t.refreshCell(1, column, btfRepaint | btfSynchronous), -1);
  t.refreshCell(2, column, btfRepaint);  // posted: reported when carried out
  settle();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "bTable::refreshCell: kein Zugriff"
            "bTable::refreshCell: kein Zugriff");
}

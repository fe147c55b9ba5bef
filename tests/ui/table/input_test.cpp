// Input: row and column selection by mouse with the modifier keys, the fixer
// marker, the drags (row height, column width, title height, moving a
// column), pointer shapes and the keyboard operations.
#include "table_fixture.h"

namespace {
// Zones of the cell canvas, from the table's geometry.
long headingsBottom(bTable& t) {
  // y grows upwards, so the headings are measured down from the canvas's top edge. With the
  // 10-point default font, titleHalf 5 and titleHeight 11, this is 5 + 11 + 5 = 21 pixels below
  // the top.
  return t.cellCanvas()->size().height() - t.titleHalf() - t.titleHeight() - 5;
}
// A point on the border under the first row. With a row height of 11 it lies 19 pixels below
// headingsBottom(); it moves when the row height changes, so take it before a drag.
IPoint rowBorder(bTable& t, long x) { return IPoint(x, headingsBottom(t) - 8 - t.rowHeight()); }
}  // namespace

TEST_F(TableTest, RowClicksMoveTheCursorAndSelectWithShiftAndCtrl) {
  bTable& t = make(btsRowSelect | btsMultiRowSelect, 3, 30);
  click(cellPoint(cols[1], 5));
  EXPECT_EQ(t.getKeyboardCursor(), 5);
  EXPECT_EQ(t.selectedRows(), 0);                         // a plain click only moves the cursor
  EXPECT_EQ(handler.rows, (std::vector<long>{5, 5, 5}));  // press, release, click
  EXPECT_EQ(handler.selectionChanges, 1);                 // only the press acts

  t.setKeyboardCursor(3, 0UL);
  click(cellPoint(cols[1], 8), 1, false, true);
  // Ctrl takes the cursor row along: row 3 was only the cursor, yet it is selected together with
  // the clicked row 8.
  EXPECT_EQ(t.selectedRowList(), (std::vector<long>{3, 8}));
  EXPECT_EQ(t.getKeyboardCursor(), 8);
  EXPECT_EQ(cellColor(cols[0], 3), kBlack);

  click(cellPoint(cols[1], 12), 1, true, false);  // Shift: from the cursor to the row
  // The range 8 to 12 is added to the selection, so row 3 stays selected although it lies outside
  // the range.
  EXPECT_EQ(t.selectedRowList(), (std::vector<long>{3, 8, 9, 10, 11, 12}));
  click(cellPoint(cols[1], 10));  // a plain click on a selected row clears the others and it
  EXPECT_EQ(t.selectedRows(), 0);
  EXPECT_EQ(cellColor(cols[0], 12), kWhite);
}

TEST_F(TableTest, ShiftClickWithoutCursorSelectsFromTheFirstRow) {
  bTable& t = make(btsRowSelect | btsMultiRowSelect, 2, 30);
  click(cellPoint(cols[0], 4), 1, true, false);
  // Cursor 0 means there is none, so the range starts at row 1.
  EXPECT_EQ(t.selectedRowList(), (std::vector<long>{1, 2, 3, 4}));
  bTable& plain = make(0, 2, 30);  // rows not selectable
  click(cellPoint(cols[0], 4));
  EXPECT_EQ(plain.getKeyboardCursor(), 0);
  EXPECT_EQ(handler.rows.back(), 4);  // told all the same
}

TEST_F(TableTest, HeadingClicksSelectColumnsAndClearRows) {
  bTable& t = make(btsRowSelect | btsColumnSelect | btsMultiColumnSelect, 3, 10);
  t.selectRow(2, btfRepaint | btfSynchronous);
  click(headingPoint(cols[1]));
  EXPECT_EQ(t.selectionMode(), 1);
  EXPECT_EQ(t.selectedRows(), 0);
  EXPECT_TRUE(t.isColumnSelected(cols[1]));
  EXPECT_EQ(t.currentColumn(), cols[1]);
  EXPECT_EQ(cellColor(cols[1], 2), kBlack);  // the column's stripe
  EXPECT_EQ(cellColor(cols[0], 2), kWhite);
  RECTL column{};
  t.getColRect(cols[1], &column);
  long belowText = t.cellCanvas()->size().height() - t.titleHalf() - 2 - t.titleHeight() - 2;
  EXPECT_EQ(zor::gui::pixelAt(t.cellCanvas(), IPoint(column.xLeft + 1, belowText)), kBlack);
  click(headingPoint(cols[2]), 1, false, true);  // Ctrl with multiple selection keeps the first
  EXPECT_TRUE(t.isColumnSelected(cols[1]));
  EXPECT_TRUE(t.isColumnSelected(cols[2]));
  click(headingPoint(cols[0]));  // a plain click clears the others
  EXPECT_FALSE(t.isColumnSelected(cols[1]));
  EXPECT_TRUE(t.isColumnSelected(cols[0]));
  click(headingPoint(cols[0]));  // and toggles
  EXPECT_FALSE(t.isColumnSelected(cols[0]));
  EXPECT_EQ(handler.columns.back(), cols[0]);
}

// The split between fixed and scrolling columns moves only when its marker
// is dragged to another column border: clicks in the thin strip above the
// headings (easily hit by accident) change nothing.
TEST_F(TableTest, OnlyDraggingTheFixerMarkerMovesTheSplit) {
  bTable& t = make(0, 4, 5);
  ICanvas* canvas = t.cellCanvas();
  long top = canvas->size().height() - 2;
  auto borderX = [&](int k) {  // the left border of column k
    RECTL col{};
    t.getColRect(cols[static_cast<std::size_t>(k)], &col);
    return col.xLeft;
  };
  auto drag = [&](long fromX, long toX) {
    zor::gui::mousePress(canvas, IPoint(fromX, top), 1, false, false);
    zor::gui::mouseMove(canvas, IPoint((fromX + toX) / 2, top));
    zor::gui::mouseMove(canvas, IPoint(toX, top));
    zor::gui::mouseRelease(canvas, IPoint(toX, top), 1, false, false);
    settle();
  };
  for (int k : {1, 2, 3}) {
    click(IPoint(headingPoint(cols[static_cast<std::size_t>(k)]).x(), top));
    EXPECT_EQ(t.getFixer(), 0) << "a click over column " << k;
  }
  drag(borderX(0) + 1, borderX(2) + 3);
  EXPECT_EQ(t.getFixer(), 2);
  click(IPoint(borderX(2), top));  // on the marker, without a drag
  EXPECT_EQ(t.getFixer(), 2);
  drag(borderX(2), borderX(1) - 4);
  EXPECT_EQ(t.getFixer(), 1);
  t.setStyle(btsFixerLocked);
  drag(borderX(1), borderX(3));
  EXPECT_EQ(t.getFixer(), 1);
}

// setFixer lays the table out as the marker drag does: the horizontal bar
// spans the scrolling columns only and sits under them.
TEST_F(TableTest, SetFixerLaysOutTheHorizontalScrollBarLikeTheMarkerDrag) {
  bTable& t = make(0, 12, 5);
  for (bColumn* column : cols) t.resizeColumn(column, 90, btfNone);
  t.setFixer(0, btfRepaint);
  settle();
  auto expectBarFor = [&](long fixer) {
    long fixedPitches = 0;
    long scrollingPitches = 0;
    for (long i = 0; i < t.columnCount(); ++i) (i < fixer ? fixedPitches : scrollingPitches) += 90 + 6;
    IScrollBar* bar = t.horizontalScrollBar();
    long visible = kWidth - IScrollBar::systemScrollBarWidth(true) - fixedPitches;
    EXPECT_EQ(bar->scrollableRange().upperBound(), scrollingPitches) << "fixer " << fixer;
    EXPECT_EQ(static_cast<long>(bar->visibleCount()), visible) << "fixer " << fixer;
    EXPECT_EQ(bar->rect().left(), fixedPitches) << "fixer " << fixer;
    EXPECT_EQ(bar->size().width(), visible) << "fixer " << fixer;
  };
  scroll(false, IScrollEvent::scrollBoxTrack, 200);
  t.setFixer(2, btfRepaint);
  settle();
  EXPECT_EQ(t.horizontalOffset(), 0);
  expectBarFor(2);
  long top = t.cellCanvas()->size().height() - 2;
  RECTL third{}, fourth{};  // where the columns start
  t.getColRect(cols[2], &third);
  t.getColRect(cols[3], &fourth);
  // The marker (at the third column's left border) dragged one border on:
  // one more fixed column.
  zor::gui::mousePress(t.cellCanvas(), IPoint(third.xLeft + 1, top), 1, false, false);
  zor::gui::mouseMove(t.cellCanvas(), IPoint(fourth.xLeft + 1, top));
  zor::gui::mouseRelease(t.cellCanvas(), IPoint(fourth.xLeft + 1, top), 1, false, false);
  settle();
  ASSERT_EQ(t.getFixer(), 3);
  expectBarFor(3);
  t.setFixer(1, btfNone);
  expectBarFor(1);
}

TEST_F(TableTest, DraggingTheFirstRowBorderChangesRowHeightAndFont) {
  bTable& t = make(btsRowSizing, 2, 10);
  ICanvas* canvas = t.cellCanvas();
  IPoint start = rowBorder(t, 20);
  ASSERT_EQ(t.getPosition(start) & 0x8, 0x8);
  ASSERT_EQ(t.getPosition(IPoint(20, start.y() - 20)) & 0x8, 0);  // later borders count as rows
  zor::gui::mousePress(canvas, start, 1, false, false);
  EXPECT_EQ(t.dragMode(), 1);
  // Moving down makes the row taller because y grows upwards: 11 + 10 = 21. The font follows while
  // the button is still held.
  zor::gui::mouseMove(canvas, IPoint(20, start.y() - 10));
  EXPECT_EQ(t.rowHeight(), 21);
  EXPECT_EQ(t.cellFont()->pointSize(), 19UL);               // 21 / 1.1
  zor::gui::mouseMove(canvas, IPoint(20, start.y() + 30));  // up by more than the row height
  // 30 pixels above the start would give 11 - 30 = -19, so the height is held at 0.
  EXPECT_EQ(t.rowHeight(), 0);
  zor::gui::mouseRelease(canvas, IPoint(20, start.y() + 30), 1, false, false);
  EXPECT_EQ(t.dragMode(), 0);
  settle();
}

TEST_F(TableTest, ColumnWidthsAndTitleHeightAreDragged) {
  bTable& t = make(btsColumnSizing | btsTitleSizing, 3, 10);
  ICanvas* canvas = t.cellCanvas();
  t.setStyle(cols[0], bcsWidthFollowsTitle);
  long y = headingPoint(cols[0]).y();
  // The column with its gap is width + 6 pixels wide, so x = width + 4 falls in the gap before the
  // next column, where the border can be gripped.
  IPoint border(2 + cols[0]->width() + 2, y);
  ASSERT_EQ(t.getPosition(border) & 0x4, 0x4);
  zor::gui::mousePress(canvas, border, 1, false, false);
  EXPECT_EQ(t.dragMode(), 2);
  // Pressing on the border already ends the automatic width; otherwise the title would go on
  // deciding the width that the user is dragging.
  EXPECT_EQ(t.style(cols[0]) & bcsWidthFollowsTitle, 0);
  zor::gui::mouseMove(canvas, IPoint(border.x() + 40, y));
  // Taken between the two moves, since the next one shrinks the column to 0. It must exceed 40
  // because the drag adds 40 to the title's width.
  long wide = cols[0]->width();
  zor::gui::mouseMove(canvas, IPoint(border.x() - 500, y));
  EXPECT_EQ(cols[0]->width(), 0);  // down to 0, not below
  zor::gui::mouseRelease(canvas, IPoint(border.x() - 500, y), 1, false, false);
  EXPECT_GT(wide, 40);

  IPoint line(200, headingsBottom(t) - 3);
  ASSERT_EQ(t.getPosition(line) & 0x2, 0x2);
  zor::gui::mousePress(canvas, line, 1, false, false);
  EXPECT_EQ(t.dragMode(), 256);
  zor::gui::mouseMove(canvas, IPoint(200, line.y() - 4));
  // Four pixels down turn 11 into 15.
  EXPECT_EQ(t.titleHeight(), 15);
  zor::gui::mouseRelease(canvas, IPoint(200, line.y() - 4), 1, false, false);
  EXPECT_EQ(t.dragMode(), 0);
  settle();
}

TEST_F(TableTest, Button2DragMovesAColumnAndThePointer) {
  bTable& t = make(btsColumnMove, 3, 10);
  ICanvas* canvas = t.cellCanvas();
  IPoint heading = headingPoint(cols[0]);
  zor::gui::mousePress(canvas, heading, 2, false, false);
  EXPECT_EQ(t.dragMode(), 4);
  RECTL rect{};
  t.getColRect(cols[0], &rect);
  // Three pixels past the column's right edge is enough to swap it with its neighbour, and the
  // drag mode changes from 4 to 64 once a column has moved.
  zor::gui::mouseMove(canvas, IPoint(rect.xRight + 3, heading.y()));
  EXPECT_EQ(t.dragMode(), 64);
  EXPECT_EQ(t.column(0), cols[1]);
  EXPECT_EQ(t.column(1), cols[0]);
  // The column has changed places, so its rectangle must be read again. The pointer is expected to
  // be carried along to the middle of the column at its new place, with its height unchanged.
  t.getColRect(cols[0], &rect);
  IPoint pointer = IWindow::mapPoint(IWindow::pointerPosition(), nullptr, canvas);
  EXPECT_EQ(pointer, IPoint(rect.xLeft + cols[0]->width() / 2, heading.y()));
  // Released where the pointer was put, not where the last move was sent.
  zor::gui::mouseRelease(canvas, pointer, 2, false, false);
  EXPECT_EQ(t.dragMode(), 0);
  settle();
}

TEST_F(TableTest, PointerShapesFollowZonesAndStyle) {
  bTable& t = make(btsColumnSizing | btsRowSizing | btsTitleSizing, 3, 10);
  ICanvas* canvas = t.cellCanvas();
  long y = headingPoint(cols[0]).y();
  struct Case {
    IPoint at;
    ISystemPointerHandle::Identifier shape;
  };
  // All three sizing styles are on, so a border shows its sizing shape, while a heading or a cell
  // away from the borders keeps the arrow.
  for (Case c : {Case{IPoint(2 + cols[0]->width() + 2, y), ISystemPointerHandle::sizeHorizontal},
                 Case{headingPoint(cols[1]), ISystemPointerHandle::arrow},
                 Case{rowBorder(t, 5), ISystemPointerHandle::sizeVertical},
                 Case{IPoint(200, headingsBottom(t) - 3), ISystemPointerHandle::sizeVertical},
                 Case{cellPoint(cols[1], 4), ISystemPointerHandle::arrow}}) {
    zor::gui::mouseMove(canvas, c.at);
    EXPECT_EQ(IWindow::pointerShape(), c.shape) << c.at;
  }
}

// Shift with a cursor move selects every row passed, the starting row
// included, in a table that keeps several rows selected.
TEST_F(TableTest, ShiftMovesSelectEveryRowPassed) {
  bTable& t = make(btsRowSelect | btsMultiRowSelect, 2, 100);
  long v = t.visibleRows();
  auto range = [](long from, long to) {
    std::vector<long> rows;
    for (long r = from; r <= to; ++r) rows.push_back(r);
    return rows;
  };
  struct Case {
    const char* key;
    int (bTable::*move)(int);
    std::vector<long> selected;
  } cases[] = {{"Shift+Down", &bTable::keyboardCursorDown, {50, 51}},
               {"Shift+Up", &bTable::keyboardCursorUp, {49, 50}},
               {"Shift+PgDn", &bTable::keyboardPageDown, range(50, 50 + v)},
               {"Shift+PgUp", &bTable::keyboardPageUp, range(50 - v, 50)},
               {"Shift+End", &bTable::keyboardCursorEnd, range(50, 100)},
               {"Shift+Home", &bTable::keyboardCursorHome, range(1, 50)}};
  for (const Case& c : cases) {
    t.deselectAllRows(1);
    t.setKeyboardCursor(50, 0UL);
    (t.*c.move)(1);
    EXPECT_EQ(t.selectedRowList(), c.selected) << c.key;
  }
  t.deselectAllRows(1);
  t.setKeyboardCursor(50, 0UL);
  t.keyboardCursorDown(1);
  t.keyboardCursorDown(1);  // a second step adds to the range
  EXPECT_EQ(t.selectedRowList(), range(50, 52));
}

TEST_F(TableTest, KeyboardMovesTheCursorAndSelects) {
  bTable& t = make(btsRowSelect, 2, 100);
  long v = t.visibleRows();
  t.keyboardCursorDown(0);
  EXPECT_EQ(t.getKeyboardCursor(), 1);
  EXPECT_EQ(handler.selectionChanges, 1);
  t.keyboardCursorDown(1);
  EXPECT_EQ(t.getKeyboardCursor(), 2);
  EXPECT_EQ(handler.selectionChanges, 1);  // only from no cursor
  EXPECT_EQ(t.selectedRowList(), (std::vector<long>{2}));
  t.keyboardCursorUp(0);
  t.keyboardCursorUp(0);
  EXPECT_EQ(t.getKeyboardCursor(), 1);
  EXPECT_EQ(t.verticalScrollBar()->scrollBoxPosition(), 0);
  t.keyboardPageDown(0);
  EXPECT_EQ(t.getKeyboardCursor(), 1 + v);
  EXPECT_EQ(t.firstVisibleRow(), 2);
  t.keyboardCursorEnd(0);
  EXPECT_EQ(t.getKeyboardCursor(), 100);
  EXPECT_EQ(t.firstVisibleRow(), 100 - v + 2);
  EXPECT_EQ(t.verticalScrollBar()->scrollBoxPosition(), 10000);
  t.keyboardPageUp(0);
  EXPECT_EQ(t.getKeyboardCursor(), 100 - v);
  EXPECT_EQ(t.firstVisibleRow(), 100 - v);
  t.keyboardCursorHome(0);
  EXPECT_EQ(t.getKeyboardCursor(), 1);
  EXPECT_EQ(t.firstVisibleRow(), 1);
  settle();

  t.deselectAllRows(btfRepaint);
  EXPECT_EQ(t.keyboardSpaceBar(), 1);
  EXPECT_EQ(t.selectedRowList(), (std::vector<long>{1}));
  t.keyboardSpaceBar();  // toggles
  EXPECT_EQ(t.selectedRows(), 0);
  t.keyboardShiftSpaceBar();
  EXPECT_EQ(t.selectedRowList(), (std::vector<long>{1}));
  settle();
  EXPECT_EQ(cellColor(cols[0], 1), kBlack);

  t.setKeyboardCursor(60, btfRepaint, 1);
  EXPECT_EQ(t.getKeyboardCursor(), 60);
  EXPECT_EQ(t.firstVisibleRow(), 58);
  EXPECT_EQ(t.selectedRowList(), (std::vector<long>{60}));
  t.setKeyboardCursor(500, 0UL);  // outside the rows: ignored
  EXPECT_EQ(t.getKeyboardCursor(), 60);
}

TEST_F(TableTest, SpaceBarNeedsACursorAndSelectableRows) {
  bTable& t = make(0, 2, 10);
  EXPECT_EQ(t.keyboardSpaceBar(), 0);
  t.setKeyboardCursor(2, 0UL);
  // The result tells that there was a cursor, not that a row was selected: without btsRowSelect
  // the selection stays empty.
  EXPECT_EQ(t.keyboardSpaceBar(), 1);
  EXPECT_EQ(t.selectedRows(), 0);
}

// Painting: the colour rules of cells, headings and the fixer marker, the
// table's own fill for a painter that declines, ten million rows, and
// scrolling (line steps move pixels, pages and the box, horizontal offsets).
#include "table_fixture.h"

namespace {
constexpr const char* kBlock = "█";  // a full block: its pixels show the pen colour
}

TEST_F(TableTest, CellsHeadingsAndFixerMarkerFollowTheColourRules) {
  bTable& t = make(btsRowSelect, 4, 30);
  t.setFixer(1, btfRepaint);
  t.selectRow(3, btfRepaint | btfSynchronous);
  settle();
  EXPECT_EQ(cellColor(cols[1], 3), kBlack);     // selected
  EXPECT_EQ(cellColor(cols[0], 5), kPaleGray);  // fixed
  EXPECT_EQ(cellColor(cols[2], 5), kWhite);
  painter.text = kBlock;
  t.cellCanvas()->refresh();
  settle();
  IRectangle text = rect(cols[2], 3, 1);
  IPoint inGlyph(text.left() + 2, text.bottom() + 3);
  EXPECT_EQ(zor::gui::pixelAt(t.cellCanvas(), inGlyph), kWhite);  // white text on black
  text = rect(cols[2], 5, 1);
  EXPECT_EQ(zor::gui::pixelAt(t.cellCanvas(), IPoint(text.left() + 2, text.bottom() + 3)), kBlack);

  long height = t.cellCanvas()->size().height();
  IPoint heading = headingPoint(cols[3]);
  EXPECT_EQ(zor::gui::pixelAt(t.cellCanvas(), IPoint(heading.x() + cols[3]->width() / 2 - 1, heading.y())),
            kPaleGray);
  // The marker: a triangle on the fixer boundary in the strip above the headings.
  long x = cols[0]->width() + 6;
  long y = height - t.titleHalf() - 2;
  EXPECT_EQ(zor::gui::pixelAt(t.cellCanvas(), IPoint(x - 2, y + 3)), kBlack);
  EXPECT_EQ(zor::gui::pixelAt(t.cellCanvas(), IPoint(x + 30, y + 3)), kPaleGray);
  // Below the last row the canvas is pale grey.
  t.setnRows(3, btfRepaint);
  settle();
  EXPECT_EQ(zor::gui::pixelAt(t.cellCanvas(), IPoint(200, 20)), kPaleGray);
}

TEST_F(TableTest, APainterThatDeclinesGetsOnlySelectedCellsFilled) {
  bTable& t = make(btsRowSelect, 3, 10);
  painter.declineAll = true;
  t.setFixer(1, btfRepaint);
  t.selectRow(2, btfRepaint | btfSynchronous);
  settle();
  EXPECT_EQ(cellColor(cols[1], 2), kBlack);
  EXPECT_EQ(cellColor(cols[1], 4), kWhite);     // the column stripe
  EXPECT_EQ(cellColor(cols[0], 4), kPaleGray);  // the fixed column's stripe
  t.handlePaintEvents(nullptr);                 // without a painter nothing is filled
  t.refreshRow(2, btfRepaint | btfSynchronous);
  EXPECT_EQ(cellColor(cols[1], 2), kWhite);
}

TEST_F(TableTest, TenMillionRowsPaintOnlyTheVisibleBand) {
  constexpr long kRows = 10'000'000;
  bTable& t = make(btsRowSelect | btsMultiRowSelect, 4, kRows);
  long v = t.visibleRows();
  EXPECT_EQ(t.verticalScrollBar()->visibleCount(), static_cast<unsigned long>(v * 10000 / kRows + 1));
  painter.calls = 0;
  t.cellCanvas()->refresh();
  settle();
  EXPECT_LE(painter.calls, 4 * v);
  scroll(true, IScrollEvent::scrollBoxTrackEnd, 10000);
  EXPECT_EQ(t.firstVisibleRow(), kRows - v + 2);
  t.selectRow(kRows, btfRepaint | btfSynchronous);
  t.selectRow(kRows - 1, btfRepaint | btfSynchronous);
  settle();
  EXPECT_EQ(cellColor(cols[2], kRows), kBlack);
  scroll(true, IScrollEvent::scrollBoxTrackEnd, 5000);
  EXPECT_EQ(t.firstVisibleRow(), kRows / 2 + 1);
  EXPECT_EQ(t.verticalScrollBar()->scrollBoxPosition(), 5000);
}

TEST_F(TableTest, LineStepsMovePixelsAndPaintTheUncoveredRowOnly) {
  bTable& t = make(0, 4, 100);
  painter.redRows = {2};
  t.cellCanvas()->refresh();
  settle();
  EXPECT_EQ(cellColor(cols[0], 2), kRed);
  long v = t.visibleRows();
  painter.calls = 0;
  scroll(true, IScrollEvent::lineDown);
  EXPECT_EQ(t.firstVisibleRow(), 2);
  EXPECT_EQ(t.verticalScrollBar()->scrollBoxPosition(), 100);
  EXPECT_EQ(cellColor(cols[0], 2), kRed);
  EXPECT_EQ(cellColor(cols[0], 3), kWhite);
  EXPECT_EQ(cellColor(cols[3], 1 + v), kWhite);
  EXPECT_LE(painter.calls, 2 * 4);  // the band uncovered at the bottom
  scroll(true, IScrollEvent::lineUp);
  EXPECT_EQ(t.firstVisibleRow(), 1);
  EXPECT_EQ(cellColor(cols[0], 2), kRed);
  scroll(true, IScrollEvent::lineUp);  // at the top: the box goes to 0
  EXPECT_EQ(t.verticalScrollBar()->scrollBoxPosition(), 0);

  scroll(true, IScrollEvent::scrollBoxTrackEnd, 10000);
  EXPECT_EQ(t.firstVisibleRow(), 100 - v + 2);  // the last page shows one empty band
  scroll(true, IScrollEvent::lineDown);
  EXPECT_EQ(t.firstVisibleRow(), 100 - v + 2);
  EXPECT_EQ(t.verticalScrollBar()->scrollBoxPosition(), 10000);
  scroll(true, IScrollEvent::pageUp);
  EXPECT_EQ(t.firstVisibleRow(), 100 - v + 2 - v + 1);
  scroll(true, IScrollEvent::pageDown);
  EXPECT_EQ(t.firstVisibleRow(), 100 - v + 2);
}

TEST_F(TableTest, HorizontalScrollingShiftsOnlyTheScrollingColumns) {
  bTable& t = make(0, 4, 10);
  for (bColumn* c : cols) t.resizeColumn(c, 200, btfNone);
  t.setFixer(1, btfNone);
  t.setnRows(10, btfRepaint);  // layout with the new widths
  settle();
  long total = t.totalScrollingWidth();
  long visible = t.visibleScrollingWidth();
  ASSERT_EQ(total, 3 * 206);
  ASSERT_EQ(visible, kWidth - 16 - 206);
  scroll(false, IScrollEvent::lineRight);
  EXPECT_EQ(t.horizontalOffset(), 10);
  scroll(false, IScrollEvent::pageRight);
  EXPECT_EQ(t.horizontalOffset(), 206);
  scroll(false, IScrollEvent::pageLeft);  // exactly on a column start: the previous one
  EXPECT_EQ(t.horizontalOffset(), 0);
  scroll(false, IScrollEvent::scrollBoxTrackEnd, 216);
  scroll(false, IScrollEvent::pageLeft);
  EXPECT_EQ(t.horizontalOffset(), 206);
  EXPECT_EQ(t.horizontalScrollBar()->scrollBoxPosition(), 206);
  // The fixed column stays; the scrolled one slides under it.
  EXPECT_EQ(cellColor(cols[0], 1), kPaleGray);
  RECTL clip{};
  t.getCellRect(cols[1], 1, nullptr, nullptr, &clip);
  EXPECT_EQ(clip.xLeft, 206);
  // Past the last column: possible with line steps until the offset is the total.
  for (int i = 0; i < 100 && t.horizontalOffset() < total; ++i) scroll(false, IScrollEvent::lineRight);
  EXPECT_EQ(t.horizontalOffset(), total);
  t.setnRows(10, btfRepaint);  // the next layout pulls it back
  EXPECT_EQ(t.horizontalOffset(), total - visible);
}

TEST_F(TableTest, PartialRepaintsDrawOneCellOrOneRow) {
  bTable& t = make(0, 3, 10);
  painter.redRows = {4};
  t.refreshCell(4, cols[1], btfRepaint | btfSynchronous);
  EXPECT_EQ(cellColor(cols[1], 4), kRed);
  EXPECT_EQ(cellColor(cols[0], 4), kWhite);
  t.refreshRow(4, btfRepaint);  // posted
  EXPECT_EQ(cellColor(cols[0], 4), kWhite);
  settle();
  EXPECT_EQ(cellColor(cols[0], 4), kRed);
  EXPECT_EQ(cellColor(cols[2], 4), kRed);
  EXPECT_EQ(t.refreshRow(40, btfRepaint | btfSynchronous), 0);  // no such row on screen
}

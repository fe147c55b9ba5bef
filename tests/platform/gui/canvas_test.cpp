// The multi-cell canvas layout and scroll-bar events.
#include "gui_fixture.h"

class MultiCellTest : public GuiTest {};

TEST_F(MultiCellTest, ExpandableCellsTakeTheFreeSpace) {
  IMultiCellCanvas grid(1, nullptr, nullptr, IRectangle(0, 0, 400, 300));
  ICanvas main(2, &grid, &grid), right(3, &grid, &grid), bottom(4, &grid, &grid);
  grid.setColumnWidth(1, 0, true).setRowHeight(1, 0, true);
  grid.setColumnWidth(2, 16).setRowHeight(2, 20);
  grid.addToCell(&main, 1, 1).addToCell(&right, 2, 1).addToCell(&bottom, 1, 2, 2, 1);
  grid.layout();
  EXPECT_EQ(main.rect(), IRectangle(0, 20, 384, 300));  // row 1 is the top row
  EXPECT_EQ(right.rect(), IRectangle(384, 20, 400, 300));
  EXPECT_EQ(bottom.rect(), IRectangle(0, 0, 400, 20));  // spans both columns
  EXPECT_EQ(grid.windowAt(2, 1), &right);

  // Taking the bar out and giving its column size 0: the main cell widens
  // once the queued events are done (or at the next layout).
  grid.removeFromCell(&right);
  grid.setColumnWidth(2, 0);
  settle();
  EXPECT_EQ(main.rect(), IRectangle(0, 20, 400, 300));
  EXPECT_EQ(right.rect(), IRectangle(384, 20, 400, 300));  // keeps its place

  grid.sizeTo(ISize(500, 200));  // resizing lays out at once
  EXPECT_EQ(main.rect(), IRectangle(0, 20, 500, 200));
  EXPECT_TRUE(grid.isColumnExpandable(1));
  EXPECT_FALSE(grid.isRowExpandable(2));
  EXPECT_EQ(grid.rowHeight(2), 20);
}

TEST_F(MultiCellTest, MinimumSizesAndSharing) {
  IMultiCellCanvas grid(1, nullptr, nullptr, IRectangle(0, 0, 300, 100));
  ICanvas a(2, &grid, &grid), b(3, &grid, &grid), c(4, &grid, &grid);
  a.setMinimumSize(ISize(50, 10));
  grid.setColumnWidth(1, 20, true).setColumnWidth(2, 0, true).setColumnWidth(3, 30);
  grid.setRowHeight(1, 0, true);
  grid.addToCell(&a, 1, 1).addToCell(&b, 2, 1).addToCell(&c, 3, 1);
  grid.layout();
  // 300 - (50 + 0 + 30) = 220 shared by columns 1 and 2.
  EXPECT_EQ(a.rect(), IRectangle(0, 0, 160, 100));
  EXPECT_EQ(b.rect(), IRectangle(160, 0, 270, 100));
  EXPECT_EQ(c.rect(), IRectangle(270, 0, 300, 100));
  // A destroyed window leaves the grid.
  b.destroy();
  EXPECT_EQ(grid.windowAt(2, 1), nullptr);
}

namespace {
class ScrollLog : public IScrollHandler {
 public:
  struct Entry {
    IScrollEvent::ScrollMoveType type;
    long position;
    long amount;
    bool vertical;
  };
  std::vector<Entry> entries;
  bool takeLines = false;

 protected:
  bool lineDown(IScrollEvent& e) override { return note(e) && takeLines; }
  bool lineUp(IScrollEvent& e) override { return note(e) && takeLines; }
  bool lineRight(IScrollEvent& e) override { return note(e) && takeLines; }
  bool pageUp(IScrollEvent& e) override { return note(e) && false; }
  bool pageDown(IScrollEvent& e) override { return note(e) && false; }
  bool scrollBoxTrack(IScrollEvent& e) override { return note(e) && false; }
  bool scrollBoxTrackEnd(IScrollEvent& e) override { return note(e) && false; }

 private:
  bool note(IScrollEvent& e) {
    EXPECT_NE(e.scrollBarWindow(), nullptr);
    entries.push_back(Entry{e.scrollMoveType(), e.newScrollBoxPosition(), e.scrollAmount(), e.isVertical()});
    return true;
  }
};
}  // namespace

class ScrollBarTest : public GuiTest {};

TEST_F(ScrollBarTest, ArrowsShaftAndDraggingSendScrollEventsToTheOwner) {
  ICanvas owner(1, nullptr, nullptr, IRectangle(0, 0, 200, 300));
  IScrollBar bar(3, &owner, &owner, IRectangle(184, 0, 200, 300), IScrollBar::vertical);
  bar.setScrollableRange(IRange(0, 10000)).setVisibleCount(1000).setMinScrollIncrement(10);
  ScrollLog log;
  log.handleEventsFor(&owner);
  settle();
  zor::gui::mouseClick(&bar, IPoint(8, 8), 1, false, false);  // the down arrow, at the bottom
  ASSERT_EQ(log.entries.size(), 1U);
  EXPECT_EQ(log.entries[0].type, IScrollEvent::lineDown);
  EXPECT_EQ(log.entries[0].position, 10);
  EXPECT_EQ(log.entries[0].amount, -10);   // the contents move up
  EXPECT_EQ(bar.scrollBoxPosition(), 10);  // the default moveScrollBox moved the box
  log.takeLines = true;
  zor::gui::mouseClick(&bar, IPoint(8, 8), 1, false, false);
  EXPECT_EQ(bar.scrollBoxPosition(), 10);  // a handler that takes the event moves it itself
  zor::gui::mouseClick(&bar, IPoint(8, 30), 1, false, false);  // shaft below the box
  EXPECT_EQ(log.entries.back().type, IScrollEvent::pageDown);
  EXPECT_EQ(bar.scrollBoxPosition(), 1010);
  zor::gui::mouseClick(&bar, IPoint(8, 290), 1, false, false);  // the up arrow
  EXPECT_EQ(log.entries.back().type, IScrollEvent::lineUp);
  // Drag the box down by 100 pixels: track events, then track end where it stopped.
  settle();
  IPoint grab = bar.scrollBoxRect().center();
  zor::gui::mousePress(&bar, grab, 1, false, false);
  zor::gui::mouseMove(&bar, grab + IPoint(0, -50));
  zor::gui::mouseMove(&bar, grab + IPoint(0, -100));
  zor::gui::mouseRelease(&bar, grab + IPoint(0, -100), 1, false, false);
  ASSERT_GE(log.entries.size(), 6U);
  EXPECT_EQ(log.entries.back().type, IScrollEvent::scrollBoxTrackEnd);
  EXPECT_EQ(log.entries[log.entries.size() - 2].type, IScrollEvent::scrollBoxTrack);
  long end = log.entries.back().position;
  EXPECT_GT(end, 1000 + 3000);  // 100 of about 236 free pixels
  EXPECT_LT(end, 1000 + 4500);
  EXPECT_EQ(bar.scrollBoxPosition(), end);
  EXPECT_TRUE(log.entries.back().vertical);
}

TEST_F(ScrollBarTest, BoxPositionIsLimitedToTheRange) {
  IScrollBar bar(2, nullptr, nullptr, IRectangle(0, 0, 300, 16), IScrollBar::horizontal);
  bar.setScrollableRange(IRange(0, 500)).setVisibleCount(100);
  bar.moveScrollBoxTo(900);
  EXPECT_EQ(bar.scrollBoxPosition(), 500);
  bar.moveScrollBoxTo(-5);
  EXPECT_EQ(bar.scrollBoxPosition(), 0);
  EXPECT_EQ(bar.scrollBoxRect().left(), 16);
  bar.setScrollableRange(IRange(0, 100));
  bar.moveScrollBoxTo(100);
  EXPECT_EQ(bar.scrollBoxRect().right(), 300 - 16);
  EXPECT_EQ(IScrollBar::systemScrollBarWidth(true), 16);
}

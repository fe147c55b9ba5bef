// The four arranging operations of the MDI frame on the worked cases, with
// minimised and hidden windows left alone, and the coordinate conversion.
#include "mdi_fixture.h"

namespace {
// Arranges document windows in a headless frame and compares their rectangles, front to back, with
// places worked out by hand for an 800 x 600 viewport. Coordinates start at the lower left, so a
// larger y is higher up. Arranging is followed by settle() before anything is read.
IRectangle at(long x, long y, long w, long h) { return IRectangle(IPoint(x, y), ISize(w, h)); }
}  // namespace

TEST_F(MdiTest, ViewportFillsTheClientAreaWithoutBars) {
  addChildren(2);
  // The fixture's frame spans 0 to 808 by 100 to 728, that is 808 x 628; its border and title
  // leave 800 x 600.
  EXPECT_EQ(W(), 800);
  EXPECT_EQ(H(), 600);
  EXPECT_FALSE(viewport()->horizontalScrollBar()->isShown());
  EXPECT_FALSE(viewport()->verticalScrollBar()->isShown());
}

// Five children fill a bottom row of three and a top row of two: 799 / 3 = 266 and 799 / 2 = 399
// wide, both 598 / 2 = 299 high. The upper row starts at 2 + 299 = 301.
TEST_F(MdiTest, TileTotallyWithFiveAndThreeChildren) {
  struct Case {
    int n;
    std::vector<IRectangle> expected;  // front to back
  };
  // W = 800, H = 600: cells (W-1)/C by (H-2)/R; the top row shares W-1.
  std::vector<Case> cases = {{5,
                              {at(1, 2, 266, 299), at(267, 2, 266, 299), at(533, 2, 266, 299),
                               at(1, 301, 399, 299), at(400, 301, 399, 299)}},
                             {3, {at(1, 2, 399, 299), at(400, 2, 399, 299), at(1, 301, 799, 299)}}};
  for (const Case& c : cases) {
    // The old windows must go first, or the second case would arrange eight children instead of
    // three.
    children.clear();
    addChildren(c.n);
    frame->tileTotally();
    settle();
    std::vector<IWindow*> order = frontToBack();
    ASSERT_EQ(order.size(), c.expected.size());
    for (std::size_t k = 0; k < order.size(); ++k)
      EXPECT_EQ(inViewport(order[k]), c.expected[k]) << c.n << " #" << k;
  }
}

TEST_F(MdiTest, HundredChildrenTiledVerticallyKeepTheMinimumHeight) {
  addChildren(100);
  frame->tileVertically();
  settle();
  std::vector<IWindow*> order = frontToBack();
  // An even share would be 598 / 100 = 5, so the minimum of 15 applies and the stack ends at 2 +
  // 1500 = 1502, far above the 600 visible.
  for (long k = 0; k < 100; ++k) ASSERT_EQ(inViewport(order[k]), at(1, 15 * k + 2, 798, 15)) << k;
  // They reach past the top: the vertical bar comes up.
  EXPECT_TRUE(viewport()->verticalScrollBar()->isShown());
}

TEST_F(MdiTest, TileHorizontallySideBySide) {
  addChildren(4);
  frame->tileHorizontally();
  settle();
  std::vector<IWindow*> order = frontToBack();
  // The windows start at 1, 200, 399 and 598, and the last one ends at 797.
  for (long k = 0; k < 4; ++k) EXPECT_EQ(inViewport(order[k]), at(199 * k + 1, 2, 199, 598)) << k;
}

TEST_F(MdiTest, CascadeWrapsAfterTheWindowsThatFit) {
  // W1 = 799, H2 = 598: steps = (598 - 70) / 20 = 26, so 27 windows fit.
  addChildren(29);
  frame->cascade();
  settle();
  std::vector<IWindow*> order = frontToBack();
  // This gives 279 x 78. The front window starts at (521, 2) and the 27th at (1, 522), so they
  // just reach 800 on the right and 600 at the top.
  ISize size(799 - 26 * 20, 598 - 26 * 20);
  for (long j = 0; j < 27; ++j)
    EXPECT_EQ(inViewport(order[j]), IRectangle(IPoint(26 * 20 + 1 - 20 * j, 20 * j + 2), size));
  // Windows 28 and 29 start the pattern again at the front window's place.
  EXPECT_EQ(inViewport(order[27]), inViewport(order[0]));
  EXPECT_EQ(inViewport(order[28]), inViewport(order[1]));
}

TEST_F(MdiTest, CascadeOfFewWindows) {
  addChildren(3);
  frame->cascade();
  settle();
  std::vector<IWindow*> order = frontToBack();
  // Three windows need two steps of 20, leaving 799 - 40 = 759 by 598 - 40 = 558, with the front
  // one lowest and furthest right.
  EXPECT_EQ(inViewport(order[0]), at(41, 2, 759, 558));
  EXPECT_EQ(inViewport(order[1]), at(21, 22, 759, 558));
  EXPECT_EQ(inViewport(order[2]), at(1, 42, 759, 558));
}

TEST_F(MdiTest, MinimisedAndHiddenChildrenAreLeftAlone) {
  addChildren(4);
  children[1]->minimize();
  children[2]->hide();
  settle();
  // Taken after settling, so they are the final places that each of the four operations must leave
  // unchanged.
  IRectangle minimized = children[1]->rect();
  IRectangle hidden = children[2]->rect();
  for (auto arrange : {&IMDIFrameWindow::tileVertically, &IMDIFrameWindow::tileHorizontally,
                       &IMDIFrameWindow::tileTotally, &IMDIFrameWindow::cascade}) {
    (frame.get()->*arrange)();
    settle();
    EXPECT_EQ(children[1]->rect(), minimized);
    EXPECT_EQ(children[2]->rect(), hidden);
  }
  // Two eligible windows tiled vertically share the height.
  frame->tileVertically();
  settle();
  // Only two of the four children take part, so each gets 598 / 2 = 299.
  EXPECT_EQ(inViewport(children[3].get()).height(), 299);
  EXPECT_EQ(inViewport(children[0].get()).height(), 299);
}

TEST_F(MdiTest, ArrangingWithoutChildrenOnlyBringsBackTheClientCanvas) {
  addChildren(1);
  // Maximising moves the child into the viewport in place of the canvas. Once hidden it is not
  // eligible, yet arranging must still return it to the canvas and show the canvas again.
  children[0]->maximize();
  settle();
  children[0]->hide();
  frame->tileTotally();
  settle();
  EXPECT_EQ(viewport()->windowAt(1, 1), canvas());
  EXPECT_TRUE(canvas()->isShown());
  EXPECT_EQ(children[0]->parent(), canvas());
}

TEST_F(MdiTest, UpperLeftConversionIsItsOwnInverse) {
  IPoint p(17, 40);
  EXPECT_EQ(frame->toUpperLeft(p), IPoint(17, H() - 40));
  EXPECT_EQ(frame->toLowerLeft(frame->toUpperLeft(p)), p);
  IRectangle r = at(10, 20, 100, 50);
  // A rectangle is flipped by its top edge: 20 + 50 = 70, so its new y is H - 70.
  EXPECT_EQ(frame->toUpperLeft(r), at(10, H() - 70, 100, 50));
  EXPECT_EQ(frame->toLowerLeft(frame->toUpperLeft(r)), r);
}

TEST_F(MdiTest, NewChildIsPulledIntoView) {
  IRectangle canvasRect(IPoint(), canvas()->size());
  struct Case {
    IRectangle requested;
  };
  for (IRectangle requested : {at(-5000, 100, 200, 100), at(5000, -4000, 200, 100), at(100, 9000, 300, 200),
                               at(-100, -100, 5, 3), at(-9000, -9000, 1, 1)}) {
    IRectangle r = IMDIChildWindow::pulledIntoView(requested, canvasRect);
    // One unit is kept free at the left and right and two at the bottom and top, the same margins
    // that tiling starts from.
    IRectangle visible(1, 2, canvasRect.right() - 1, canvasRect.top() - 2);
    EXPECT_TRUE(visible.contains(r)) << r;
    EXPECT_FALSE(r.isEmpty()) << requested;
  }
  IMDIChildWindow child(50, frame.get(), at(-5000, 100, 200, 100), 0, IFrameWindow::defaultStyle(), "Far");
  EXPECT_TRUE(child.rect().intersects(canvasRect));
  // With 1 as the fourth argument the requested place is kept even out of view; the child above
  // passes 0 and is pulled in. The fixture's own children pass 1.
  IMDIChildWindow kept(51, frame.get(), at(-5000, 100, 200, 100), 1, IFrameWindow::defaultStyle(), "Kept");
  EXPECT_EQ(kept.rect(), at(-5000, 100, 200, 100));
}

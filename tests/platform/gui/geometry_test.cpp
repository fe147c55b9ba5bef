// Geometry values and the lower-left coordinate convention on real pixels.
#include "gui_fixture.h"

// Checks rectangle arithmetic as plain values first, then the same lower-left convention on
// windows and on painted pixels. A rectangle includes its left and bottom edges and excludes its
// right and top ones, and the pixel checks rely on that rule. Tests with windows build a
// FrameWithCanvas, place children on its canvas and map points between them. Those that read
// colours attach a FillPainter to each window and call settle() before every read, because
// painting happens in the event loop.
TEST(Geometry, RectanglesAreSpannedAndExcludeTheirTopRight) {
  IRectangle r(10, 20, 0, 5);  // corners in any order
  EXPECT_EQ(r, IRectangle(0, 5, 10, 20));
  EXPECT_EQ(r.size(), ISize(10, 15));
  EXPECT_TRUE(r.contains(IPoint(0, 5)));
  EXPECT_FALSE(r.contains(IPoint(10, 5)));
  EXPECT_FALSE(r.contains(IPoint(0, 20)));
  EXPECT_EQ(IRectangle(IPoint(3, 4), ISize(2, 2)).topRight(), IPoint(5, 6));
  RECTL rl = r.asRECTL();
  EXPECT_EQ(IRectangle(rl), r);
}

TEST(Geometry, IntersectionAndUnion) {
  IRectangle a(0, 0, 10, 10);
  IRectangle b(5, 5, 20, 8);
  EXPECT_EQ(a & b, IRectangle(5, 5, 10, 8));
  // The operands only share the edge x = 10, which the first excludes and the second includes, so
  // no point lies in both.
  EXPECT_TRUE((a & IRectangle(10, 0, 12, 5)).isEmpty());
  EXPECT_EQ(a | b, IRectangle(0, 0, 20, 10));
  EXPECT_EQ(IRectangle() | b, b);  // an empty operand is ignored
  // The amount comes off both sides: x runs from 0 + 1 to 10 - 1, y from 0 + 2 to 10 - 2.
  EXPECT_EQ(IRectangle(0, 0, 10, 10).shrinkBy(IPoint(1, 2)), IRectangle(1, 2, 9, 8));
}

class CoordinatesTest : public GuiTest {};

TEST_F(CoordinatesTest, MapPointBetweenWindowsAndDesktop) {
  FrameWithCanvas f;
  IWindow child(9, &f.canvas, &f.canvas, IRectangle(30, 40, 80, 90));
  IPoint clientOrigin = f.frame.clientArea().bottomLeft();
  EXPECT_EQ(IWindow::mapPoint(IPoint(0, 0), &child, &f.frame), clientOrigin + IPoint(30, 40));
  // A null target stands for the desktop. The fixture puts the frame at (100, 100), and (31, 42)
  // is the child's origin (30, 40) plus the point (1, 2).
  EXPECT_EQ(IWindow::mapPoint(IPoint(1, 2), &child, nullptr),
            IPoint(100, 100) + clientOrigin + IPoint(31, 42));
  IPoint there = IWindow::mapPoint(IPoint(5, 6), &child, &f.canvas);
  EXPECT_EQ(IWindow::mapPoint(there, &f.canvas, &child), IPoint(5, 6));
}

TEST_F(CoordinatesTest, OriginIsTheLowerLeftPixel) {
  FrameWithCanvas f;
  FillPainter white(IColor::white);
  white.handleEventsFor(&f.canvas);
  IWindow marker(9, &f.canvas, &f.canvas, IRectangle(0, 0, 10, 5));
  FillPainter red(IColor::red);
  red.handleEventsFor(&marker);
  settle();
  long h = f.canvas.size().height();
  EXPECT_EQ(zor::gui::pixelAt(&f.canvas, IPoint(0, 0)), 0xFF0000UL);
  EXPECT_EQ(zor::gui::pixelAt(&f.canvas, IPoint(9, 4)), 0xFF0000UL);
  EXPECT_EQ(zor::gui::pixelAt(&f.canvas, IPoint(10, 4)), 0xFFFFFFUL);
  EXPECT_EQ(zor::gui::pixelAt(&f.canvas, IPoint(0, 5)), 0xFFFFFFUL);
  // The top row, h - 1, would be red if y were counted downwards from the top.
  EXPECT_EQ(zor::gui::pixelAt(&f.canvas, IPoint(0, h - 1)), 0xFFFFFFUL);
  EXPECT_EQ(zor::gui::pixelAt(&marker, IPoint(0, 0)), 0xFF0000UL);
  // The marker is 10 wide, so x = 10 is just past it. The value returned has more than 24 bits and
  // cannot be mistaken for a colour.
  EXPECT_EQ(zor::gui::pixelAt(&marker, IPoint(10, 0)), 0xFFFFFFFFUL);  // outside
}

TEST_F(CoordinatesTest, MovingAWindowRepaintsOldAndNewPlace) {
  FrameWithCanvas f;
  FillPainter white(IColor::white);
  white.handleEventsFor(&f.canvas);
  IWindow box(9, &f.canvas, &f.canvas, IRectangle(0, 0, 20, 20));
  FillPainter blue(IColor::blue);
  blue.handleEventsFor(&box);
  settle();
  box.moveTo(IPoint(50, 60));
  settle();
  // This point lay in the box's old place, 0 to 19 both ways, so white proves that the canvas
  // repainted what the box uncovered.
  EXPECT_EQ(zor::gui::pixelAt(&f.canvas, IPoint(5, 5)), 0xFFFFFFUL);
  EXPECT_EQ(zor::gui::pixelAt(&f.canvas, IPoint(55, 65)), 0x0000FFUL);
  box.hide();
  settle();
  EXPECT_EQ(zor::gui::pixelAt(&f.canvas, IPoint(55, 65)), 0xFFFFFFUL);
}

// The pop-up menu: it opens at a point of its owner, kept inside the
// top-level window, shows in front, and a click on an item closes it and
// sends the item's command to the owner; a click elsewhere sends none.
#include "gui_fixture.h"
#include "zor/gui/ipopupmenu.h"

namespace {
class Commands : public ICommandHandler {
 public:
  std::vector<unsigned long> ids;

 protected:
  bool command(ICommandEvent& event) override {
    ids.push_back(event.commandId());
    return true;
  }
};
}  // namespace

class PopupMenuTest : public GuiTest {};

TEST_F(PopupMenuTest, OpensAtThePointAndSendsTheChosenItemToItsOwner) {
  FrameWithCanvas f;
  FillPainter fill(IColor(0x20, 0x40, 0x80));
  fill.handleEventsFor(&f.canvas);
  Commands commands;
  commands.handleEventsFor(&f.canvas);
  IPopupMenu menu(&f.canvas);
  menu.addText(11, "Aufsteigend").addSeparator(12).addText(13, "Zeilen kopieren");
  EXPECT_TRUE(menu.itemRect(11).isEmpty());  // closed
  settle();

  menu.show(IPoint(40, 200));
  settle();
  ASSERT_TRUE(menu.isShown());
  IRectangle first = menu.itemRect(11);
  IRectangle last = menu.itemRect(13);
  EXPECT_EQ(first.left(), 42);  // the frame's edge, then the item inside it
  EXPECT_EQ(first.top(), 198);
  EXPECT_LT(last.top(), first.bottom());  // below the first, past the separator
  // Drawn in front of the canvas: white where the canvas is blue.
  EXPECT_EQ(zor::gui::pixelAt(&f.canvas, IPoint(last.right() - 2, last.bottom() + 2)), 0xFFFFFFu);

  zor::gui::mouseClick(&f.canvas, last.center(), 1, false, false);
  settle();
  EXPECT_FALSE(menu.isShown());
  EXPECT_EQ(commands.ids, std::vector<unsigned long>{13});
  EXPECT_EQ(zor::gui::pixelAt(&f.canvas, last.center()), 0x204080u);

  // Near the right and bottom edge it moves in; a click outside sends nothing.
  ISize room = f.canvas.size();
  menu.show(IPoint(room.width() - 5, 3));
  settle();
  IRectangle lowest = menu.itemRect(13);
  ASSERT_FALSE(lowest.isEmpty());
  IPoint corner = IWindow::mapPoint(IPoint(lowest.right(), lowest.bottom()), &f.canvas, &f.frame);
  EXPECT_LE(corner.x(), f.frame.size().width());
  EXPECT_GE(corner.y(), 0);
  EXPECT_LT(lowest.right(), room.width() - 5 + 60);  // moved left of the point, not opened there
  zor::gui::mouseClick(&f.canvas, IPoint(5, room.height() - 5), 1, false, false);
  settle();
  EXPECT_FALSE(menu.isShown());
  EXPECT_EQ(commands.ids.size(), 1U);

  // Destroyed while open: the window goes with it.
  {
    IPopupMenu open(&f.canvas);
    open.addText(21, "x");
    open.show(IPoint(10, 100));
    settle();
    EXPECT_TRUE(open.isShown());
  }
  settle();
  zor::gui::mouseClick(&f.canvas, IPoint(12, 95), 1, false, false);
  settle();
  EXPECT_EQ(commands.ids.size(), 1U);
}

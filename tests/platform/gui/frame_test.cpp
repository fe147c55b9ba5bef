// Frame windows: system commands, restore rectangle, sizing border, title
// bar buttons, dragging, activation, close.
#include <vector>

#include "gui_fixture.h"
#include "platform/gui/title_bar.h"

namespace {
// Records move (6), size (7), activation (13), destroy (2) and system commands.
class Watcher : public IHandler {
 public:
  // One list in arrival order, so a test can check both which of these events came and that none
  // came twice.
  std::vector<unsigned long> events;
  std::vector<unsigned long> commands;
  std::vector<unsigned long> activations;

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    switch (event.eventId()) {
      case wmMove:
      case wmSize:
      case wmDestroy:
        events.push_back(event.eventId());
        break;
      case wmActivate:
        activations.push_back(event.parameter1().asUnsignedLong());
        break;
      case wmSystemCommand:
        commands.push_back(event.parameter1().asUnsignedLong());
        break;
      default:
        break;
    }
    return false;
  }
};

IPoint centre(const IRectangle& r) { return r.center(); }
}  // namespace

class FrameTest : public GuiTest {};

// Drives the same state changes through the methods and through a raw event, and checks that the
// rectangle from before the change survives each round trip.
TEST_F(FrameTest, SystemCommandsFromCode) {
  IFrameWindow parent(1, nullptr, nullptr, IRectangle(0, 0, 800, 600), IFrameWindow::defaultStyle(), "Main");
  ICanvas client(2, &parent, &parent);
  parent.setClient(&client);
  IFrameWindow child(3, &client, &client, IRectangle(10, 20, 210, 170));
  Watcher watcher;
  watcher.handleEventsFor(&child);
  child.maximize();
  EXPECT_TRUE(child.isMaximized());
  // A child frame maximizes to its parent's client area, so its rectangle starts at (0, 0) and
  // takes the size of the canvas, not that of the desktop.
  EXPECT_EQ(child.rect(), IRectangle(IPoint(), client.size()));
  EXPECT_EQ(child.restoreRect(), IRectangle(10, 20, 210, 170));
  child.restore();
  EXPECT_EQ(child.rect(), IRectangle(10, 20, 210, 170));
  child.minimize();
  EXPECT_TRUE(child.isMinimized());
  EXPECT_EQ(child.rect().top(), 170);  // shrunk to its title bar at its upper-left corner
  EXPECT_LT(child.rect().height(), 40);
  // A raw event must have the same effect as restore(). It is also recorded like one, which is why
  // scRestore appears twice in the list below.
  child.sendEvent(wmSystemCommand, static_cast<unsigned long>(scRestore));
  EXPECT_FALSE(child.isMinimized());
  EXPECT_EQ(child.rect(), IRectangle(10, 20, 210, 170));
  EXPECT_EQ(watcher.commands, (std::vector<unsigned long>{scMaximize, scRestore, scMinimize, scRestore}));
  child.maximize();
  // Replacing the rectangle while the child is maximized decides where restore() goes: to (0, 0,
  // 50, 50), no longer to (10, 20, 210, 170).
  child.setRestoreRect(IRectangle(0, 0, 50, 50));  // as the viewport does for a maximised child
  child.restore();
  EXPECT_EQ(child.rect(), IRectangle(0, 0, 50, 50));
}

TEST_F(FrameTest, HandlerCanSwallowASystemCommand) {
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(0, 0, 300, 200));
  // Returning true marks the command as handled, so the default action for scClose, destroying the
  // frame, does not happen. Other commands get false and pass through.
  struct Veto : ICommandHandler {
    bool systemCommand(ICommandEvent& e) override { return e.commandId() == scClose; }
  } veto;
  veto.handleEventsFor(&frame);
  frame.close();
  EXPECT_TRUE(frame.isValid());
  // The veto has to be detached first, or the second close() would be swallowed like the first.
  veto.stopHandlingEventsFor(&frame);
  Watcher watcher;
  watcher.handleEventsFor(&frame);
  frame.close();
  EXPECT_FALSE(frame.isValid());
  // Closing reports the destruction once, with no move or size event before it.
  EXPECT_EQ(watcher.events, std::vector<unsigned long>{wmDestroy});
}

TEST_F(FrameTest, SizingBorderStyleBitCanBeRemovedAndRestored) {
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(0, 0, 300, 200));
  ICanvas client(2, &frame, &frame);
  frame.setClient(&client);
  // Taken while the sizing border is on, as the reference for both the removal and the return of
  // the style bit.
  IRectangle withBorder = client.rect();
  unsigned long bit = IFrameWindow::sizingBorder.asUnsignedLong();
  ASSERT_NE(frame.style() & bit, 0UL);
  frame.setStyle(frame.style() & ~bit);
  // The border takes 3 on each side, so without it the client's left edge moves out by 3 and its
  // width grows by 2 * 3 = 6.
  EXPECT_EQ(client.rect().left(), withBorder.left() - 3);
  EXPECT_EQ(client.rect().width(), withBorder.width() + 6);
  frame.setStyle(frame.style() | bit);
  EXPECT_EQ(client.rect(), withBorder);
  // The two conversions must be inverses: going from frame to client rectangle and back gives the
  // frame again.
  EXPECT_EQ(frame.frameRectFor(frame.clientRectFor(frame.rect())), frame.rect());
  // Hiding the title bar gives its room to the client.
  frame.childWithId(fidTitleBar)->hide();
  // The sizing border is on again here, so an edge of 4 stays above the client: 200 - 4 = 196.
  EXPECT_EQ(client.rect().top(), frame.size().height() - 4);
}

TEST_F(FrameTest, TitleBarButtonsSendSystemCommands) {
  FrameWithCanvas f;
  Watcher watcher;
  watcher.handleEventsFor(&f.frame);
  // The cast is unchecked and relies on titleBarWindow() returning a TitleBar. It is needed for
  // buttonRect(), whose result is used as a position within the title bar.
  auto* title = static_cast<zor::gui::detail::TitleBar*>(f.frame.titleBarWindow());
  settle();
  zor::gui::mouseClick(title, centre(title->buttonRect(scMaximize)), 1, false, false);
  EXPECT_TRUE(f.frame.isMaximized());
  // A top-level frame has no parent client area to fill, so it takes the whole headless desktop
  // set up by the fixture.
  EXPECT_EQ(f.frame.size(), ISize(1280, 1024));
  // The button rectangle is asked for again before each click, because the frame has just grown
  // from 400 to 1280 wide.
  zor::gui::mouseClick(title, centre(title->buttonRect(scRestore)), 1, false, false);
  EXPECT_EQ(f.frame.rect(), IRectangle(100, 100, 500, 400));
  zor::gui::mouseClick(title, centre(title->buttonRect(scMinimize)), 1, false, false);
  EXPECT_TRUE(f.frame.isMinimized());
  EXPECT_EQ(watcher.commands, (std::vector<unsigned long>{scMaximize, scRestore, scMinimize}));
}

TEST_F(FrameTest, DraggingTitleBarMovesAndBorderResizes) {
  FrameWithCanvas f;
  Watcher watcher;
  watcher.handleEventsFor(&f.frame);
  IWindow* title = f.frame.titleBarWindow();
  settle();
  IPoint grip(40, 10);
  zor::gui::mousePress(title, grip, 1, false, false);
  // Up is positive, so (30, -20) means right and down: (100, 100, 500, 400) becomes (130, 80, 530,
  // 380).
  zor::gui::mouseMove(title, grip + IPoint(30, -20));
  zor::gui::mouseRelease(title, grip + IPoint(30, -20), 1, false, false);
  EXPECT_EQ(f.frame.rect(), IRectangle(130, 80, 530, 380));
  // The size stays 400 by 300, so the whole drag yields a single move event and no size event.
  EXPECT_EQ(watcher.events, std::vector<unsigned long>{wmMove});
  watcher.events.clear();
  // The right border, halfway up: wider by 50.
  IPoint edge(f.frame.size().width() - 2, f.frame.size().height() / 2);
  // The press goes to the frame itself, 2 inside its right edge, which is within the sizing
  // border.
  zor::gui::mousePress(&f.frame, edge, 1, false, false);
  zor::gui::mouseMove(&f.frame, edge + IPoint(50, 0));
  zor::gui::mouseRelease(&f.frame, edge + IPoint(50, 0), 1, false, false);
  EXPECT_EQ(f.frame.rect(), IRectangle(130, 80, 580, 380));
  // The lower-left corner, the window's origin, stayed in place, so only a size event is due.
  EXPECT_EQ(watcher.events, std::vector<unsigned long>{wmSize});
  // The frame is now 580 - 130 = 450 wide, and the client loses 4 on each side.
  EXPECT_EQ(f.canvas.size().width(), 450 - 8);
  // The bottom border: the frame grows downwards, its top stays.
  IPoint bottom(f.frame.size().width() / 2, 1);
  // Here the origin does move: dragging down by 30 takes the bottom from 80 to 50 while the top
  // stays at 380.
  zor::gui::mousePress(&f.frame, bottom, 1, false, false);
  zor::gui::mouseMove(&f.frame, bottom + IPoint(0, -30));
  zor::gui::mouseRelease(&f.frame, bottom + IPoint(0, -30), 1, false, false);
  EXPECT_EQ(f.frame.rect(), IRectangle(130, 50, 580, 380));
}

TEST_F(FrameTest, ClickActivatesFrameAndRaisesIt) {
  IFrameWindow main(1, nullptr, nullptr, IRectangle(0, 0, 800, 600), IFrameWindow::defaultStyle(), "Main");
  ICanvas client(2, &main, &main);
  main.setClient(&client);
  main.show();
  IFrameWindow a(10, &client, &client, IRectangle(10, 10, 300, 300),
                 IFrameWindow::defaultStyle() | IFrameWindow::visible, "A");
  IFrameWindow b(11, &client, &client, IRectangle(100, 100, 400, 400),
                 IFrameWindow::defaultStyle() | IFrameWindow::visible, "B");
  ASSERT_EQ(client.children().front(), &b);
  Watcher wa, wb;
  wa.handleEventsFor(&a);
  wb.handleEventsFor(&b);
  settle();
  zor::gui::mouseClick(&client, IPoint(50, 50), 1, false, false);  // only A is there
  EXPECT_EQ(client.children().front(), &a);
  EXPECT_TRUE(a.isActiveFrame());
  zor::gui::mouseClick(&client, IPoint(350, 350), 1, false, false);  // only B
  EXPECT_EQ(client.children().front(), &b);
  EXPECT_FALSE(a.isActiveFrame());
  EXPECT_EQ(wa.activations, (std::vector<unsigned long>{1, 0}));
  EXPECT_EQ(wb.activations, std::vector<unsigned long>{1});
}

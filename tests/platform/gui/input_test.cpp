// Mouse input: click sequences with keys, pointer shapes, the pointer
// position, and the font dialog driven from another thread.
#include <thread>

#include "gui_fixture.h"

namespace {
// Logs button and action pairs in the order they arrive, while the position and the key states
// hold those of the latest click event only. Clicks and moves are recorded but not claimed, since
// their handlers return false. Only the pointer-shape request can be handled.
class Clicks : public IMouseHandler {
 public:
  std::vector<std::pair<IMouseClickEvent::MouseButton, IMouseClickEvent::MouseAction>> seen;
  IPoint last;
  bool shift = false, ctrl = false;
  int moves = 0;

 protected:
  bool mouseClicked(IMouseClickEvent& e) override {
    seen.emplace_back(e.mouseButton(), e.mouseAction());
    last = e.mousePosition();
    shift = e.isShiftKeyDown();
    ctrl = e.isCtrlKeyDown();
    return false;
  }
  bool mouseMoved(IMouseEvent&) override {
    ++moves;
    return false;
  }
  bool mousePointerChange(IMousePointerEvent& e) override {
    // Only window 1, the id the test gives its cells canvas, gets the sizing shape, and only from
    // x = 50 on. Anywhere else the request is left to default processing.
    if (e.windowId() != 1 || e.mousePosition().x() < 50) return false;
    e.setMousePointer(ISystemPointerHandle::sizeHorizontal);
    return true;
  }
};
}  // namespace

class InputTest : public GuiTest {};

TEST_F(InputTest, ClickSequenceKeysAndPointerShape) {
  FrameWithCanvas f;
  ICanvas cells(1, &f.canvas, &f.canvas, IRectangle(0, 0, 200, 200));
  Clicks clicks;
  clicks.handleEventsFor(&cells);
  settle();
  // The trailing arguments are the button, then Shift, then Ctrl, as the checks below bear out.
  zor::gui::mouseClick(&cells, IPoint(12, 34), 2, true, false);
  using B = IMouseClickEvent;
  // One simulated click arrives as three events: down, up and then the click itself.
  ASSERT_EQ(clicks.seen.size(), 3U);
  EXPECT_EQ(clicks.seen[0], std::make_pair(B::button2, B::down));
  EXPECT_EQ(clicks.seen[1], std::make_pair(B::button2, B::up));
  EXPECT_EQ(clicks.seen[2], std::make_pair(B::button2, B::click));
  EXPECT_EQ(clicks.last, IPoint(12, 34));
  EXPECT_TRUE(clicks.shift);
  EXPECT_FALSE(clicks.ctrl);
  // A press, a drag and a release elsewhere: no click; the pressed window keeps the pointer.
  clicks.seen.clear();
  // The canvas is 200 wide, so the release at x = 300 is outside it and still has to be reported
  // there as an up.
  zor::gui::mousePress(&cells, IPoint(10, 10), 1, false, true);
  zor::gui::mouseMove(&cells, IPoint(300, 10));
  zor::gui::mouseRelease(&cells, IPoint(300, 10), 1, false, true);
  ASSERT_EQ(clicks.seen.size(), 2U);
  EXPECT_EQ(clicks.seen[1], std::make_pair(B::button1, B::up));
  EXPECT_EQ(clicks.last, IPoint(300, 10));
  EXPECT_TRUE(clicks.ctrl);
  EXPECT_EQ(clicks.moves, 1);
  // Pointer shapes are asked before every move.
  zor::gui::mouseMove(&cells, IPoint(60, 10));
  EXPECT_EQ(IWindow::pointerShape(), ISystemPointerHandle::sizeHorizontal);
  // At x = 20 the handler declines, so the shape must fall back to the arrow and not keep the one
  // set at x = 60.
  zor::gui::mouseMove(&cells, IPoint(20, 10));
  EXPECT_EQ(IWindow::pointerShape(), ISystemPointerHandle::arrow);
  // The pointer position, in desktop coordinates.
  EXPECT_EQ(IWindow::mapPoint(IWindow::pointerPosition(), nullptr, &cells), IPoint(20, 10));
  IWindow::movePointerTo(IPoint(7, 8));
  EXPECT_EQ(IWindow::pointerPosition(), IPoint(7, 8));
}

TEST_F(InputTest, FontDialogDrivenFromAnotherThread) {
  IFont font("Courier", 10);
  font.setBold();
  IFontDialog::Settings settings(&font);
  settings.setTitle("Zeichensatz für Zellen");
  // The dialog's constructor returns only once the dialog has ended, so the thread that operates
  // it must be started beforehand.
  std::thread driver([] {
    IFontDialog* dialog = nullptr;
    // Polls until the dialog is up and stops at the first non-null pointer. 5000 tries of 2 ms
    // give it at least 10 seconds.
    for (int i = 0; i < 5000 && (dialog = IFontDialog::activeDialog()) == nullptr; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_NE(dialog, nullptr);
    zor::gui::keyPress(dialog->sizeList(), IKeyboardEvent::down, false, false);  // 10 -> 11
    zor::gui::keyPress(dialog->sizeList(), IKeyboardEvent::down, false, false);  // 11 -> 12
    zor::gui::mouseClick(dialog->okButton(), IPoint(5, 5), 1, false, false);
  });
  // The settings were built with the address of font, so pressing OK changes that object and the
  // checks below read the result from it.
  IFontDialog dialog(IWindow::desktopWindow(), nullptr, settings, IFontDialog::fixedWidthOnly);
  // Joining first makes sure the driver has finished using the dialog's controls before the
  // results are checked.
  driver.join();
  EXPECT_TRUE(dialog.pressedOK());
  EXPECT_EQ(dialog.titleText(), "Zeichensatz für Zellen");
  EXPECT_EQ(font.pointSize(), 12UL);
  EXPECT_EQ(font.name(), "Courier");  // the face list kept the current face
  EXPECT_TRUE(font.isBold());
  EXPECT_EQ(dialog.faces(), (std::vector<std::string>{"Courier", "DejaVu Sans Mono"}));
  // The dialog object is still in scope here, but it stops being the active one when it ends.
  EXPECT_EQ(IFontDialog::activeDialog(), nullptr);
}

TEST_F(InputTest, FontDialogCancelLeavesTheFont) {
  IFont font("Helv", 10);
  IFontDialog::Settings settings(&font);
  std::thread driver([] {
    IFontDialog* dialog = nullptr;
    for (int i = 0; i < 5000 && (dialog = IFontDialog::activeDialog()) == nullptr; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_NE(dialog, nullptr);
    // A key in the face list comes before Escape, so the test covers a dialog that was used and
    // then cancelled, not just one closed untouched.
    zor::gui::keyPress(dialog->faceList(), IKeyboardEvent::end, false, false);
    zor::gui::keyPress(dialog->faceList(), IKeyboardEvent::escape, false, false);  // goes on to the dialog
  });
  IFontDialog dialog(nullptr, nullptr, settings);
  driver.join();
  EXPECT_FALSE(dialog.pressedOK());
  // Comparing whole fonts catches a change to the face as well as to the size.
  EXPECT_EQ(font, IFont("Helv", 10));
}

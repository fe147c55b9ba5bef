// The window layer as a person uses it: a real X server (Xvfb), a window
// manager (openbox) where the test says so, real input through XTest
// (xdotool), other X clients (xclip, xprop) and the pixels on the screen.
// Each test case runs in its own process with its own server.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/real_display.h"
#include "zor/gui.h"
#include "zor/gui/ieventloop.h"
#include "zor/gui/ifontdialog.h"
#include "zor/gui_testing.h"

using zor_test::RealDisplay;
using zor_test::ScreenRect;

namespace {
void pump() { zor::gui::processEvents(5); }

struct ScreenPoint {
  int x, y;
};

// A point of a layer window (its coordinates, y up) on the screen.
ScreenPoint onScreen(unsigned long xWindow, IWindow* window, const IPoint& point) {
  IWindow* top = window->topLevelWindow();
  IPoint inTop = IWindow::mapPoint(point, window, top);
  ScreenRect r = zor_test::windowOnScreen(xWindow);
  return {r.x + static_cast<int>(inTop.x()), r.y + static_cast<int>(top->size().height() - 1 - inTop.y())};
}

// The title bar's buttons from the right: 0 close, 1 maximise/restore,
// 2 minimise (16-pixel squares 2 pixels apart, 2 from the right end).
IPoint titleButton(IFrameWindow& frame, int fromRight) {
  IWindow* bar = frame.titleBarWindow();
  return IPoint(bar->size().width() - 10 - 18 * fromRight, bar->size().height() / 2);
}

void clickAt(const ScreenPoint& p) { zor_test::click(p.x, p.y, 1, pump); }

class RealDesktop : public ::testing::Test {
protected:
  virtual bool withWindowManager() const { return true; }
  void SetUp() override {
    std::string missing = RealDisplay::missingTools(withWindowManager());
    if (!missing.empty()) GTEST_SKIP() << missing;
    RealDisplay& display = RealDisplay::start(withWindowManager());
    ASSERT_TRUE(display.ok()) << display.error();
    ASSERT_TRUE(zor::gui::isX11Backend());
  }
  // Shows the frame and waits until the server shows it; its X window.
  static unsigned long showAndFind(IFrameWindow& frame) {
    frame.show();
    unsigned long id = zor_test::findWindow(frame.titleText().c_str(), pump);
    zor_test::pumpFor(150, pump);
    return id;
  }
};

class RealDesktopWithoutWindowManager : public RealDesktop {
protected:
  bool withWindowManager() const override { return false; }
};

// A top-level frame on the screen with a white client.
struct Shell {
  explicit Shell(const char* title, IFrameWindow::Style style = IFrameWindow::defaultStyle())
      : frame(1, nullptr, nullptr, IRectangle(100, 400, 500, 800), style, title), client(2, &frame, &frame) {
    client.setBackgroundColor(IColor::white);
    frame.setClient(&client);
  }
  IFrameWindow frame;
  ICanvas client;
};
}  // namespace

// The close button of every kind of top-level window, clicked for real: the
// window goes and the program goes on (under ASan a use of the freed window
// data aborts here).
TEST_F(RealDesktop, CloseButtonsOfTopLevelWindowsCloseThem) {
  for (IFrameWindow::Style style : {IFrameWindow::defaultStyle(),
                                    IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::border}) {
    auto* shell = new Shell("ZorCloseMe", style);
    std::shared_ptr<bool> alive = shell->frame.aliveToken();
    unsigned long id = showAndFind(shell->frame);
    ASSERT_NE(id, 0UL);
    clickAt(onScreen(id, shell->frame.titleBarWindow(), titleButton(shell->frame, 0)));
    EXPECT_TRUE(zor_test::pumpUntil([&] { return !shell->frame.isValid(); }, pump));
    EXPECT_TRUE(zor_test::pumpUntil([&] { return !zor_test::windowExists(id); }, pump));
    zor_test::pumpFor(100, pump);  // the events after the click still arrive
    delete shell;
  }
}

TEST_F(RealDesktop, FontDialogsCloseButtonCancelsIt) {
  Shell owner("ZorDialogOwner");
  ASSERT_NE(showAndFind(owner.frame), 0UL);
  IFont font("DejaVu Sans", 10);
  IFontDialog::Settings settings(&font);
  settings.setTitle("ZorFontDialog");
  // The dialog runs its own loop: a second thread clicks while it does and,
  // should the click not end it, ends it at a deadline.
  std::atomic<bool> closedByClick{false};
  std::thread person([&closedByClick] {
    unsigned long id = zor_test::findWindow("ZorFontDialog", {});
    if (id != 0) {
      zor_test::pumpFor(200, {});
      ScreenRect r = zor_test::windowOnScreen(id);
      // A thin 1-pixel border: the close button's centre is 11 pixels in.
      zor_test::click(r.x + r.width - 11, r.y + 11);
    }
    closedByClick = zor_test::pumpUntil([] { return IFontDialog::activeDialog() == nullptr; }, {}, 10);
    if (IFontDialog* left = IFontDialog::activeDialog()) left->postEvent(wmClose);
  });
  IFontDialog dialog(nullptr, &owner.frame, settings);
  person.join();
  EXPECT_TRUE(closedByClick);
  EXPECT_FALSE(dialog.pressedOK());
  EXPECT_EQ(font.pointSize(), 10UL);
  zor_test::pumpFor(100, pump);
}

// Double clicks from real presses: two quick presses at one place make one
// double click; slow ones, or ones apart, make none.
TEST_F(RealDesktop, TwoQuickClicksAtOnePlaceAreADoubleClick) {
  struct Doubles : IMouseHandler {
    int count = 0;
    bool mouseClicked(IMouseClickEvent& e) override {
      if (e.mouseAction() == IMouseClickEvent::doubleClick) ++count;
      return false;
    }
  } doubles;
  Shell shell("ZorDoubleClick");
  doubles.handleEventsFor(&shell.client);
  unsigned long id = showAndFind(shell.frame);
  ASSERT_NE(id, 0UL);
  ScreenPoint p = onScreen(id, &shell.client, IPoint(100, 100));
  struct Case {
    const char* what;
    int delayMs;
    int secondDx;
    int doubles;
  } cases[] = {{"quick, same place", 80, 0, 1}, {"slower than 400 ms", 650, 0, 0}, {"10 pixels apart", 80, 10, 0}};
  for (const Case& c : cases) {
    doubles.count = 0;
    zor_test::pumpFor(500, pump);  // no earlier press counts
    zor_test::click(p.x, p.y, 1, pump);
    zor_test::pumpFor(c.delayMs, pump);
    zor_test::click(p.x + c.secondDx, p.y, 1, pump);
    zor_test::pumpFor(100, pump);
    EXPECT_EQ(doubles.count, c.doubles) << c.what;
  }
  doubles.count = 0;
  zor_test::pumpFor(500, pump);
  zor_test::doubleClick(p.x, p.y, 80, pump);
  zor_test::pumpFor(100, pump);
  EXPECT_EQ(doubles.count, 1) << "xdotool's double click";
}

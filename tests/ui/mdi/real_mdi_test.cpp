// The MDI frame as a person uses it: on a real X server with a window
// manager, keys pressed with xdotool, titles read as the window manager
// sees them and title bars checked on the screen's pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/real_display.h"
#include "zor/gui/ieventloop.h"
#include "zor/gui_testing.h"
#include "zor/zoruil.h"

using zor_test::RealDisplay;
using zor_test::ScreenRect;

namespace {
void pump() { zor::gui::processEvents(5); }

// Counts the context-menu events a window gets.
struct ContextCount : IHandler {
  int count = 0;
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != zor::wmContextMenu) return false;
    ++count;
    return true;
  }
};

class RealMdi : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing = RealDisplay::missingTools(true);
    if (!missing.empty()) GTEST_SKIP() << missing;
    RealDisplay& display = RealDisplay::start(true);
    ASSERT_TRUE(display.ok()) << display.error();
    frame = std::make_unique<IMDIFrameWindow>(1, nullptr, nullptr, IRectangle(50, 200, 850, 800));
    frame->setTitleText("ZorMdi");
    for (int i = 0; i < 3; ++i) {
      long at = 10 + 30L * i;
      auto child =
          std::make_unique<IMDIChildWindow>(100 + i, frame.get(), IRectangle(IPoint(at, at), ISize(300, 200)),
                                            1, IFrameWindow::defaultStyle(), "Doc");
      child->setTitleText(("Doc " + std::to_string(i + 1)).c_str());
      auto client = std::make_unique<ICanvas>(1, child.get(), child.get());
      child->setClient(client.get());
      contexts.push_back(std::make_unique<ContextCount>());
      contexts.back()->handleEventsFor(client.get());
      child->show();
      clients.push_back(std::move(client));
      children.push_back(std::move(child));
    }
    frame->show();
    x = zor_test::findWindow("ZorMdi", pump);
    ASSERT_NE(x, 0UL);
    zor_test::pumpFor(200, pump);
  }
  void TearDown() override {
    contexts.clear();
    clients.clear();
    children.clear();
    frame.reset();
  }
  IWindow* front() const { return frame->clientCanvas()->children().front(); }
  int frontIndex() const {
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i].get() == front()) return static_cast<int>(i);
    return -1;
  }
  // A point of a layer window on the screen.
  zor_test::ScreenRect onScreen(const IWindow* window, const IRectangle& r) const {
    IPoint topLeft = IWindow::mapPoint(IPoint(r.left(), r.top()), window, frame.get());
    ScreenRect s = zor_test::windowOnScreen(x);
    return {s.x + static_cast<int>(topLeft.x()), s.y + static_cast<int>(frame->size().height() - topLeft.y()),
            static_cast<int>(r.width()), static_cast<int>(r.height())};
  }

  std::unique_ptr<IMDIFrameWindow> frame;
  std::vector<std::unique_ptr<IMDIChildWindow>> children;
  std::vector<std::unique_ptr<ICanvas>> clients;
  std::vector<std::unique_ptr<ContextCount>> contexts;
  unsigned long x = 0;
};
}  // namespace

// Ctrl+Tab and Ctrl+F6 go round the document windows from whatever has the
// focus (Shift goes back); Shift+F10 and the menu key ask the focus window
// for its context menu.
TEST_F(RealMdi, KeysSwitchDocumentWindowsAndOpenTheContextMenu) {
  int start = frontIndex();
  ASSERT_GE(start, 0);
  ScreenRect c =
      onScreen(clients[static_cast<std::size_t>(start)].get(), IRectangle(IPoint(), clients[0]->size()));
  zor_test::click(c.centreX(), c.centreY(), 1, pump);
  ASSERT_TRUE(
      zor_test::pumpUntil([&] { return clients[static_cast<std::size_t>(start)]->hasFocus(); }, pump));

  std::vector<int> seen{start};
  for (const char* keys : {"ctrl+Tab", "ctrl+F6"}) {
    int before = frontIndex();
    zor_test::pressKeys(keys, pump);
    EXPECT_TRUE(zor_test::pumpUntil([&] { return frontIndex() != before; }, pump, 5)) << keys;
    EXPECT_TRUE(clients[static_cast<std::size_t>(frontIndex())]->hasFocus()) << keys;
    EXPECT_TRUE(children[static_cast<std::size_t>(frontIndex())]->isActiveFrame()) << keys;
    seen.push_back(frontIndex());
  }
  EXPECT_NE(seen[2], seen[0]) << "Ctrl+Tab twice came back: the three windows are not gone round";
  zor_test::pressKeys("ctrl+shift+Tab", pump);
  EXPECT_TRUE(zor_test::pumpUntil([&] { return frontIndex() != seen[2]; }, pump, 5));

  ContextCount& context = *contexts[static_cast<std::size_t>(frontIndex())];
  zor_test::pressKeys("shift+F10", pump);
  EXPECT_TRUE(zor_test::pumpUntil([&] { return context.count == 1; }, pump, 5));
  zor_test::pressKeys("Menu", pump);
  EXPECT_TRUE(zor_test::pumpUntil([&] { return context.count == 2; }, pump, 5));
}

// A maximised document window's title (with what is added to it later) is
// in the frame's title, as the window manager shows it; a minimised one's
// long title stops before its buttons.
TEST_F(RealMdi, DocumentTitlesShowWhenMaximisedAndStayOffTheButtonsWhenMinimised) {
  IMDIChildWindow& doc = *children[0];
  doc.maximize();
  zor_test::pumpFor(100, pump);
  doc.setTitleText("Doc 1 (veraltet)");
  EXPECT_EQ(std::string(frame->displayTitle().c_str()), "ZorMdi - [Doc 1 (veraltet)]");
  EXPECT_TRUE(zor_test::pumpUntil(
      [&] {
        return zor_test::windowProperty(x, "_NET_WM_NAME").find("ZorMdi - [Doc 1 (veraltet)]") !=
               std::string::npos;
      },
      pump, 5));
  doc.restore();
  EXPECT_TRUE(zor_test::pumpUntil(
      [&] { return zor_test::windowProperty(x, "_NET_WM_NAME").find("[") == std::string::npos; }, pump, 5));

  IMDIChildWindow& small = *children[1];
  small.minimize();
  small.positionOnSiblings();
  small.setTitleText("A");
  zor_test::pumpFor(200, pump);
  IWindow* bar = small.titleBarWindow();
  // From 56 pixels left of the right end (the three buttons and their gaps) to the end.
  ScreenRect buttons =
      onScreen(bar, IRectangle(bar->size().width() - 58, 0, bar->size().width(), bar->size().height()));
  zor_test::Screenshot before = zor_test::screenshot();
  small.setTitleText("Kursmonitor Platz 47 - sehr langer Titel (veraltet)");
  zor_test::pumpFor(200, pump);
  zor_test::Screenshot after = zor_test::screenshot();
  long differing = 0;
  for (int y = buttons.y; y < buttons.y + buttons.height; ++y)
    for (int xx = buttons.x; xx < buttons.x + buttons.width; ++xx)
      if (before.at(xx, y) != after.at(xx, y)) ++differing;
  EXPECT_EQ(differing, 0) << "the long title runs under the buttons";
}

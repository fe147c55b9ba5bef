// The viewport: scroll bars for windows past the edges, scrolling by moving
// the windows, keeping the distance from the top, maximising into the
// client canvas's place and restoring, the window menu and its commands.
#include "mdi_fixture.h"

namespace {
constexpr long V = 16;  // system width of a vertical bar, height of a horizontal one
// Takes the lower left corner and the size. y grows upwards, so a negative y reaches below the
// viewport's bottom edge and the window's top edge is at y + h.
IRectangle at(long x, long y, long w, long h) { return IRectangle(IPoint(x, y), ISize(w, h)); }
}  // namespace

TEST_F(MdiTest, ScrollBarsFollowAWindowDraggedPastTheEdges) {
  addChildren(1);
  IMDIChildWindow& child = *children[0];
  struct Case {
    IRectangle place;  // in the viewport with no bars
    bool horizontal, vertical;
  };
  // The cases run in order on one window, so bars left by one case must also go away in the next
  // if it does not need them. One bar can bring in the other: from x = 595 the window ends at 795,
  // which fits the full width, but the vertical bar takes the last 16 pixels. Likewise y = 5 falls
  // within the 16 pixels of the horizontal bar, while y = 100 is clear of them.
  std::vector<Case> cases = {
      {at(100, 100, 200, 150), false, false},
      {at(100, -40, 200, 150), false, true},  // below the bottom: vertical only
      {at(595, -40, 200, 150), true, true},   // also in the last V pixels on the right
      {at(700, 100, 200, 150), true, false},  // past the right edge, clear of the bottom bar
      {at(700, 5, 200, 150), true, true},     // past the right edge and under the bottom bar's place
      {at(50, 500, 200, 150), false, true},   // past the top
      {at(100, 100, 200, 150), false, false}};
  for (const Case& c : cases) {
    // The window is positioned in canvas coordinates but the case is given in viewport
    // coordinates. The point has to be mapped afresh for each case, because the canvas need not
    // share the viewport's origin while bars or scrolling from the previous case are in effect.
    child.moveSizeTo(
        IRectangle(IWindow::mapPoint(c.place.bottomLeft(), viewport(), canvas()), c.place.size()));
    settle();
    EXPECT_EQ(viewport()->horizontalScrollBar()->isShown(), c.horizontal) << c.place;
    EXPECT_EQ(viewport()->verticalScrollBar()->isShown(), c.vertical) << c.place;
    // The window stays where it was dragged to, bars or not.
    EXPECT_EQ(inViewport(&child), c.place);
  }
}

TEST_F(MdiTest, ScrollingTheVerticalBarMovesTheWindows) {
  addChildren(2);
  // The top edge is at 450 + 400 = 850 in a viewport 600 high, hence the 250. The extent is then
  // 850 pixels, range 0 to 849, and the box position counts the pixels hidden above the viewport.
  children[0]->moveSizeTo(at(100, 450, 200, 400));  // 250 pixels past the top
  settle();
  IScrollBar* bar = viewport()->verticalScrollBar();
  ASSERT_TRUE(bar->isShown());
  EXPECT_FALSE(viewport()->horizontalScrollBar()->isShown());
  EXPECT_EQ(bar->scrollBoxPosition(), 250);
  EXPECT_EQ(bar->scrollableRange(), IRange(0, 849));
  EXPECT_EQ(bar->visibleCount(), 600UL);
  // The box sits at the top once scrolled up to the window's top edge.
  IRectangle before0 = inViewport(children[0].get()), before1 = inViewport(children[1].get());
  // Read from the bar so that the expected shift matches one arrow click. Scrolling up moves both
  // windows down, so their y falls by the step while the box position falls by the same amount.
  long step = static_cast<long>(bar->minScrollIncrement());
  zor::gui::mouseClick(bar, bar->decrementArrowRect().center(), 1, false, false);
  settle();
  EXPECT_EQ(inViewport(children[0].get()), before0.movedBy(IPoint(0, -step)));
  EXPECT_EQ(inViewport(children[1].get()), before1.movedBy(IPoint(0, -step)));
  EXPECT_EQ(bar->scrollBoxPosition(), 250 - step);
  zor::gui::mouseClick(bar, bar->incrementArrowRect().center(), 1, false, false);
  settle();
  EXPECT_EQ(inViewport(children[0].get()), before0);
  EXPECT_EQ(bar->scrollBoxPosition(), 250);
}

TEST_F(MdiTest, EnlargingTheFrameKeepsTheDistanceFromTheTop) {
  addChildren(2);
  long fromTop0 = H() - inViewport(children[0].get()).top();
  long fromTop1 = H() - inViewport(children[1].get()).top();
  IRectangle r = frame->rect();
  // Lowers the bottom edge by 100 and leaves the top edge alone, so the viewport grows from 600 to
  // 700. As y counts from the bottom, a window keeps its distance from the top only if its own y
  // rises by 100.
  frame->moveSizeTo(IRectangle(r.left(), r.bottom() - 100, r.right(), r.top()));
  settle();
  EXPECT_EQ(H(), 700);
  EXPECT_EQ(H() - inViewport(children[0].get()).top(), fromTop0);
  EXPECT_EQ(H() - inViewport(children[1].get()).top(), fromTop1);
}

TEST_F(MdiTest, MaximiseTakesTheClientCanvasPlaceAndRestoreGivesItBack) {
  addChildren(2);
  IMDIChildWindow& first = *children[0];
  IMDIChildWindow& second = *children[1];
  IRectangle firstRect = first.rect(), secondRect = second.rect();
  first.maximize();
  settle();
  EXPECT_TRUE(first.isMaximized());
  // Cell (1, 1) of the viewport holds either the client canvas or the maximised window, so this
  // one lookup tells which state the frame is in.
  EXPECT_EQ(viewport()->windowAt(1, 1), &first);
  EXPECT_EQ(first.parent(), viewport());
  EXPECT_EQ(first.rect(), IRectangle(IPoint(), viewport()->size()));
  EXPECT_FALSE(first.titleBarWindow()->isShown());
  EXPECT_FALSE(first.style() & IFrameWindow::sizingBorder.asUnsignedLong());
  EXPECT_FALSE(canvas()->isShown());
  // The old rectangle has to be saved in canvas coordinates before the window is moved to the
  // viewport, since rect() now reports the maximised size.
  EXPECT_EQ(first.mdiRestoreRect(), firstRect);

  // Maximising the second restores the first into the client canvas first.
  second.maximize();
  settle();
  EXPECT_EQ(viewport()->windowAt(1, 1), &second);
  EXPECT_FALSE(first.isMaximized());
  EXPECT_EQ(first.parent(), canvas());
  EXPECT_EQ(first.rect(), firstRect);
  EXPECT_TRUE(first.titleBarWindow()->isShown());
  EXPECT_TRUE(first.style() & IFrameWindow::sizingBorder.asUnsignedLong());

  second.restore();
  settle();
  EXPECT_EQ(viewport()->windowAt(1, 1), canvas());
  EXPECT_TRUE(canvas()->isShown());
  EXPECT_EQ(second.parent(), canvas());
  EXPECT_EQ(second.rect(), secondRect);
  EXPECT_FALSE(viewport()->horizontalScrollBar()->isShown());
}

TEST_F(MdiTest, MinimisingAMaximisedWindowAndShowingAnotherEndTheMaximisedState) {
  addChildren(2);
  IRectangle firstRect = children[0]->rect();
  children[0]->maximize();
  settle();
  // Goes straight from maximised to minimised. The window must still return to the client canvas,
  // and the rectangle it will restore to must be the one from before maximising, not the
  // viewport-sized one.
  children[0]->minimize();
  settle();
  EXPECT_TRUE(children[0]->isMinimized());
  EXPECT_EQ(children[0]->parent(), canvas());
  EXPECT_EQ(children[0]->restoreRect(), firstRect);
  EXPECT_EQ(viewport()->windowAt(1, 1), canvas());

  children[0]->restore();
  children[0]->maximize();
  settle();
  // Showing a sibling has to end the maximised state, as the client canvas that holds the sibling
  // is hidden until then.
  children[1]->show();
  settle();
  EXPECT_EQ(viewport()->windowAt(1, 1), canvas());
  EXPECT_FALSE(children[0]->isMaximized());
  EXPECT_EQ(children[0]->parent(), canvas());
}

TEST_F(MdiTest, DestroyingTheMaximisedWindowBringsBackTheClientCanvas) {
  addChildren(2);
  children[1]->maximize();
  settle();
  children[1]->close();
  settle();
  // close() destroys the window but not the C++ object, which the vector still owns; that is why
  // isValid() can be asked here.
  EXPECT_FALSE(children[1]->isValid());
  EXPECT_EQ(viewport()->windowAt(1, 1), canvas());
  EXPECT_TRUE(canvas()->isShown());
  children.pop_back();  // deleting a destroyed window is safe as well
  settle();
  EXPECT_EQ(canvas()->children().size(), 1U);
}

TEST_F(MdiTest, ArrangingRestoresAMaximisedWindowIntoItsTile) {
  addChildren(3);
  children[2]->maximize();
  settle();
  frame->tileHorizontally();
  settle();
  EXPECT_EQ(viewport()->windowAt(1, 1), canvas());
  EXPECT_FALSE(children[2]->isMaximized());
  EXPECT_EQ(children[2]->parent(), canvas());
  EXPECT_TRUE(children[2]->titleBarWindow()->isShown());
  std::vector<IWindow*> order = frontToBack();
  for (std::size_t k = 0; k < order.size(); ++k) {
    // Tile k belongs to the k-th window from the front. Three tiles of 266 start at x = 1, 267 and
    // 533.
    long height = order[k] == children[2].get() ? 599 : 598;  // a maximised one gets H - 1
    EXPECT_EQ(inViewport(order[k]), at(266 * static_cast<long>(k) + 1, 2, 266, height)) << k;
  }
}

TEST_F(MdiTest, IsActiveMeansFrontMost) {
  addChildren(3);
  // No settle() follows, so isActive() has to reflect the new sibling order at once.
  children[0]->positionOnSiblings();
  EXPECT_TRUE(children[0]->isActive());
  EXPECT_FALSE(children[1]->isActive());
  // The parent window is the client canvas, whereas MDIParent() leads to the frame.
  EXPECT_EQ(children[0]->MDIParent(), frame.get());
}

// Adds a menu bar with a window menu to the fixture's frame. Item 201 stands for an entry of the
// application's own, which must survive when the window list is rebuilt.
class WindowMenuTest : public MdiTest {
 protected:
  void SetUp() override {
    MdiTest::SetUp();
    bar = std::make_unique<IMenuBar>(frame.get());
    bar->addText(IMDIFrameWindowHandler::windowMenuId, "Fenster");
    bar->addSubmenu(IMDIFrameWindowHandler::windowMenuId);
    bar->addText(201, "Kacheln", IMDIFrameWindowHandler::windowMenuId);
  }
  void TearDown() override {
    // The menu bar was created on the frame, so it goes before the base class takes the frame
    // down.
    bar.reset();
    MdiTest::TearDown();
  }
  // Opens the submenu and lets events run so that the list gets built, then collects the ids
  // present from 10001 to 10009 and closes it again. Ids from 10010 up are not looked at.
  std::vector<unsigned long> openMenu() {
    bar->openSubmenu(IMDIFrameWindowHandler::windowMenuId);
    settle();
    std::vector<unsigned long> ids;
    for (unsigned long id = 10001; id < 10010; ++id)
      if (bar->containsItem(id)) ids.push_back(id);
    bar->closeSubmenu();
    return ids;
  }
  std::unique_ptr<IMenuBar> bar;
};

TEST_F(WindowMenuTest, ListsEveryDocumentWindowAndIsRebuilt) {
  EXPECT_TRUE(openMenu().empty());
  addChildren(4);
  children[1]->minimize();
  children[2]->hide();
  settle();
  std::vector<unsigned long> ids = openMenu();
  // Four windows give five ids: 10001 is no window's entry, and the windows follow from 10002 in
  // front-to-back order. Minimised and hidden windows are listed too.
  EXPECT_EQ(ids, (std::vector<unsigned long>{10001, 10002, 10003, 10004, 10005}));
  std::vector<IWindow*> order = frontToBack();
  for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(bar->itemText(10002 + k), order[k]->text());
  EXPECT_TRUE(bar->containsItem(201));
  children.pop_back();
  settle();
  EXPECT_EQ(openMenu().size(), 4U);
}

TEST_F(WindowMenuTest, CommandBringsAWindowBackAndRestoresAMinimisedOne) {
  addChildren(3);
  children[0]->minimize();
  settle();
  std::vector<IWindow*> order = frontToBack();
  long index = std::find(order.begin(), order.end(), children[0].get()) - order.begin();
  // The command number is 10002 plus the place in front-to-back order, so the third window from
  // the front is 10004. The menu is not opened in this test, so the command must work without it.
  // A result of 0 means it was handled.
  EXPECT_EQ(frame->sendEvent(wmCommand, 10002UL + static_cast<unsigned long>(index)).asUnsignedLong(), 0UL);
  settle();
  EXPECT_FALSE(children[0]->isMinimized());
  EXPECT_TRUE(children[0]->isActive());
  EXPECT_TRUE(children[0]->hasFocus() || children[0]->isActiveFrame());
  // A number with no window is not handled: it reaches the frame's default.
  struct Recorder : ICommandHandler {
    unsigned long last = 0;
    bool command(ICommandEvent& e) override {
      last = e.commandId();
      return true;
    }
  } recorder;
  recorder.handleEventsFor(frame.get());
  frame->sendEvent(wmCommand, 10009UL);
  EXPECT_EQ(recorder.last, 10009UL);
  recorder.last = 0;
  // The recorder is a local object and the frame outlives it, so it must be detached before the
  // test returns.
  recorder.stopHandlingEventsFor(frame.get());
}

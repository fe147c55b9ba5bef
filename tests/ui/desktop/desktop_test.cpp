// Saving and loading desktops: which windows are written, round trips of
// places and states, windows of the same application name, unreadable and
// far-off desktop files, the all-or-nothing save, closing.
#include <algorithm>

#include "desktop_fixture.h"

// Numbers follow the order in which the windows were made, and a hidden one uses up its number:
// type 10 is saved as WINDOW_3 and no WINDOW_2 is written.
TEST_F(DesktopTest, SavingSkipsHiddenWindowsButNumbersThem) {
  addWindow(1, ul(10, 10, 200, 100));
  TestWindow* hidden = addWindow(8, ul(30, 30, 200, 100));
  addWindow(10, ul(50, 50, 200, 100));
  hidden->hide();
  ASSERT_EQ(saveDesktop(), 1);
  std::vector<std::string> apps = applications();
  // Sorted so that the check does not depend on the order of the sections in the file.
  std::sort(apps.begin(), apps.end());
  EXPECT_EQ(apps, (std::vector<std::string>{"DESKTOP", "WINDOW_1", "WINDOW_3"}));
  Profile profile(file.c_str());
  EXPECT_EQ(profile.integerWithKey("Type", "WINDOW_3"), 10);
  EXPECT_EQ(profile.elementWithKey("PosAndSize", "WINDOW_1"), IString("10,10,200,100"));
  EXPECT_EQ(profile.elementWithKey("PosAndSize", "DESKTOP"), IString("100,200,808,628"));
  EXPECT_EQ(profile.integerWithKey("MAXIMIZED", "DESKTOP"), 0);
}

TEST_F(DesktopTest, SavingDeletesOldWindowsAndKeepsForeignApplications) {
  // One section for each rule of the save: WINDOW_7 has no window any more and must go, Monitor is
  // no part of the desktop and must stay, and DESKTOP is rewritten, so its MAXIMIZED=1 turns into
  // 0.
  write("[WINDOW_7]\nType=3\nPosAndSize=1,1,50,50\n[Monitor]\nColumns=5\n[DESKTOP]\nMAXIMIZED=1\n");
  addWindow(4, ul(10, 10, 200, 100));
  ASSERT_EQ(saveDesktop(), 1);
  std::vector<std::string> apps = applications();
  std::sort(apps.begin(), apps.end());
  EXPECT_EQ(apps, (std::vector<std::string>{"DESKTOP", "Monitor", "WINDOW_1"}));
  EXPECT_EQ(Profile(file.c_str()).integerWithKey("MAXIMIZED", "DESKTOP"), 0);
}

TEST_F(DesktopTest, RoundTripRestoresPlacesStatesAndSettings) {
  TestWindow* a = addWindow(1, ul(10, 20, 300, 200));
  TestWindow* b = addWindow(8, ul(40, 250, 250, 150));
  TestWindow* c = addWindow(12, ul(400, 60, 200, 120));
  a->note = "Kurse";
  c->minimize();
  // Maximised after the other window is minimised, so the saved desktop holds one window in each
  // state: normal, maximised and minimised.
  b->maximize();
  settle();
  // Moves the frame away from its starting place, so that the place found after loading can only
  // be the saved one.
  frame->moveSizeTo(IRectangle(IPoint(50, 60), ISize(900, 700)));
  settle();
  ASSERT_EQ(saveDesktop(), 1);
  IRectangle frameRect = frame->rect();

  frame->closeDesktop();
  settle();
  EXPECT_TRUE(frame->desktopChildren().empty());
  EXPECT_TRUE(frame->clientCanvas()->children().empty());
  // With all documents closed, the point that a maximised window would cover shows the bare client
  // canvas.
  EXPECT_EQ(frame->viewPort()->windowAt(1, 1), frame->clientCanvas());
  // A different place and size again; without this the frame would already stand at frameRect and
  // the check after open() would prove nothing.
  frame->moveSizeTo(IRectangle(IPoint(0, 0), ISize(500, 500)));

  ASSERT_EQ(frame->open(file.c_str()), 1);
  settle();
  EXPECT_EQ(frame->rect(), frameRect);
  ASSERT_EQ(frame->opened.size(), 3U);
  TestWindow* a2 = frame->opened[0];
  TestWindow* b2 = frame->opened[1];
  TestWindow* c2 = frame->opened[2];
  EXPECT_EQ(a2->type(), 1);
  EXPECT_EQ(frame->toUpperLeft(a2->rect()), ul(10, 20, 300, 200));
  EXPECT_EQ(a2->note, IString("Kurse"));
  EXPECT_TRUE(b2->isMaximized());
  EXPECT_EQ(frame->viewPort()->windowAt(1, 1), b2);
  // A maximised or minimised window has its normal place in a restore rectangle, not in rect().
  // Both must survive the round trip, or restoring the window later would put it in the wrong
  // place.
  EXPECT_EQ(frame->toUpperLeft(b2->mdiRestoreRect()), ul(40, 250, 250, 150));
  EXPECT_TRUE(c2->isMinimized());
  EXPECT_EQ(frame->toUpperLeft(c2->restoreRect()), ul(400, 60, 200, 120));
  EXPECT_EQ(a2->appName(), IString("WINDOW_1"));
  b2->restore();
  settle();
  EXPECT_EQ(frame->toUpperLeft(b2->rect()), ul(40, 250, 250, 150));
}

TEST_F(DesktopTest, MaximisedMainWindowComesBackMaximised) {
  frame->maximize();
  settle();
  ASSERT_EQ(saveDesktop(), 1);
  // PosAndSize holds the place to restore to, not the maximised size; the maximised state is kept
  // separately under MAXIMIZED.
  EXPECT_EQ(Profile(file.c_str()).elementWithKey("PosAndSize", "DESKTOP"), IString("100,200,808,628"));
  // Back to normal first, so that it is the load that has to maximise the frame.
  frame->restore();
  settle();
  ASSERT_EQ(frame->open(file.c_str()), 1);
  EXPECT_TRUE(frame->isMaximized());
  EXPECT_EQ(frame->restoreRect(), IRectangle(IPoint(100, 200), ISize(808, 628)));
  frame->restore();
  EXPECT_EQ(frame->rect(), IRectangle(IPoint(100, 200), ISize(808, 628)));
}

TEST_F(DesktopTest, SecondWindowOfTheSameApplicationTakesTheDefaultPlace) {
  write("[DESKTOP]\nPosAndSize=100,200,808,628\n[WINDOW_1]\nType=3\nPosAndSize=123,45,210,110\n");
  // Must come before the windows are made: their constructors look up the saved place in this
  // file.
  frame->setDesktopFileName(file.c_str());
  auto* first = new TestWindow(frame.get(), 3, "WINDOW_1");
  auto* second = new TestWindow(frame.get(), 3, "WINDOW_1");
  EXPECT_EQ(frame->toUpperLeft(first->rect()), ul(123, 45, 210, 110));
  EXPECT_NE(frame->toUpperLeft(second->rect()), ul(123, 45, 210, 110));
  // The answer is 1 when no open child has the name yet, so WINDOW_1 gives 0 with two children
  // open and WINDOW_2 gives 1. A null name gives 0.
  EXPECT_EQ(frame->firstOpenedChildWithAppName("WINDOW_1"), 0);
  EXPECT_EQ(frame->firstOpenedChildWithAppName("WINDOW_2"), 1);
  EXPECT_EQ(frame->firstOpenedChildWithAppName(nullptr), 0);
  first->close();
  second->close();
  settle();
  EXPECT_TRUE(frame->desktopChildren().empty());
}

// A load is all or nothing: if the DESKTOP section is missing or its PosAndSize can't be used,
// open() returns 0, the frame keeps its place and state, and even a well-formed WINDOW_1 is not
// opened.
TEST_F(DesktopTest, UnreadableDesktopChangesNothing) {
  const std::string valid =
      "[WINDOW_1]\nType=3\nPosAndSize=10,10,200,100\n[DESKTOP]\nMAXIMIZED=0\nPosAndSize=5,6,700,500\n";
  // The truncated case cuts 18 characters from the start of the second PosAndSize, which leaves
  // "PosAndSize=5,6,700": three numbers, with the height lost. The empty value case also has a
  // good MAXIMIZED=1, which must not take effect by itself.
  std::vector<std::pair<std::string, std::string>> cases = {
      {"missing", ""},
      {"truncated", valid.substr(0, valid.find("PosAndSize=5,6,") + 18)},
      {"cut before DESKTOP", valid.substr(0, valid.find("[DESKTOP]"))},
      {"garbage", "\x01\x02\xff garbage\n[[[\n=\n"},
      {"letters", "[DESKTOP]\nPosAndSize=a,b,c,d\n[WINDOW_1]\nType=1\n"},
      {"negative size", "[DESKTOP]\nPosAndSize=1,1,-50,20\n[WINDOW_1]\nType=1\n"},
      {"empty value", "[DESKTOP]\nPosAndSize=\nMAXIMIZED=1\n[WINDOW_1]\nType=1\n"}};
  IRectangle before = frame->rect();
  for (const auto& [name, text] : cases) {
    // The missing case writes no file, and no case may read what the one before it left behind.
    std::filesystem::remove(file);
    if (name != "missing") write(text);
    EXPECT_EQ(frame->open(file.c_str()), 0) << name;
    settle();
    EXPECT_EQ(frame->rect(), before) << name;
    EXPECT_FALSE(frame->isMaximized()) << name;
    EXPECT_TRUE(frame->opened.empty()) << name;
    // The call that only places the main window has to refuse the same files.
    EXPECT_EQ(frame->setDesktopSize(file.c_str()), 0) << name;
    EXPECT_EQ(frame->rect(), before) << name;
  }
}

TEST_F(DesktopTest, FarOffRectanglesArePulledBackIntoView) {
  IRectangle screen(IPoint(), IWindow::desktopWindow()->size());
  // Partly off each edge: wholly on the screen after the load.
  for (const char* place : {"1000,100,800,600", "-300,100,800,600", "100,900,800,600", "100,-300,800,600"}) {
    write(std::string("[DESKTOP]\nPosAndSize=") + place + "\n");
    ASSERT_EQ(frame->open(file.c_str()), 1) << place;
    settle();
    EXPECT_TRUE(screen.contains(frame->rect())) << place << ": " << frame->rect();
    // Pulling the frame back moves it but must not shrink it.
    EXPECT_EQ(frame->size(), ISize(800, 600)) << place;
  }
  write("[DESKTOP]\nPosAndSize=90000,-70000,800,600\n[WINDOW_1]\nType=3\nPosAndSize=-60000,80000,200,100\n");
  ASSERT_EQ(frame->open(file.c_str()), 1);
  settle();
  EXPECT_TRUE(screen.contains(frame->rect())) << frame->rect();
  ASSERT_EQ(frame->opened.size(), 1U);
  // A document window is held inside the frame's client canvas, not the screen, so its rectangle
  // is checked against the canvas.
  IRectangle canvas(IPoint(), frame->clientCanvas()->size());
  EXPECT_TRUE(canvas.contains(frame->opened[0]->rect())) << frame->opened[0]->rect();
}

TEST_F(DesktopTest, SetDesktopSizeMovesTheMainWindowOnly) {
  write("[DESKTOP]\nPosAndSize=20,30,640,480\nMAXIMIZED=0\n[WINDOW_1]\nType=3\nPosAndSize=10,10,200,100\n");
  EXPECT_EQ(frame->setDesktopSize(file.c_str()), 1);
  EXPECT_EQ(frame->rect(), IRectangle(IPoint(20, 30), ISize(640, 480)));
  // WINDOW_1 in the file is valid, yet setDesktopSize() reads only the DESKTOP section and opens
  // no window.
  EXPECT_TRUE(frame->opened.empty());
  write("[DESKTOP]\nPosAndSize=20,30,640,480\nMAXIMIZED=1\n");
  EXPECT_EQ(frame->setDesktopSize(file.c_str()), 1);
  EXPECT_TRUE(frame->isMaximized());
}

TEST_F(DesktopTest, FailedSaveKeepsThePreviousDesktopWhole) {
  addWindow(1, ul(10, 10, 200, 100));
  ASSERT_EQ(saveDesktop(), 1);
  std::string previous = content();
  TestWindow* failing = addWindow(8, ul(30, 30, 200, 100));
  // The second window fails, after a first one that can be saved, so a save writing straight into
  // the file would leave it half done.
  failing->failSave = true;
  EXPECT_EQ(saveDesktop(), 0);
  EXPECT_EQ(content(), previous);
  std::vector<std::string> leftovers;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    leftovers.push_back(entry.path().filename());
  // A failed save must not leave a temporary file beside the desktop file either.
  EXPECT_EQ(leftovers, std::vector<std::string>{"desk.ini"});
  // A write-protected desktop file is reported, not replaced.
  failing->failSave = false;
  // The directory stays writable, so on POSIX systems a rename over the file would still succeed;
  // the save has to respect the protection of the file itself.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_EQ(saveDesktop(), 0);
  EXPECT_EQ(content(), previous);
}

// A window can refuse to close in two ways, through closable and through keepOpen, and it goes
// only when neither holds it. Each settle() lets pending events run before the result is checked.
TEST_F(DesktopTest, CloseCommandAsksTheWindow) {
  TestWindow* stubborn = addWindow(1, ul(10, 10, 200, 100));
  stubborn->closable = false;
  stubborn->close();
  settle();
  EXPECT_TRUE(stubborn->isValid());
  stubborn->closable = true;
  stubborn->keepOpen = true;
  stubborn->close();
  settle();
  EXPECT_TRUE(stubborn->isValid());
  // The double negative requires canClose() to be true, even though keepOpen still holds the child
  // open.
  EXPECT_FALSE(frame->canClose() == false);
  stubborn->keepOpen = false;
  stubborn->close();
  settle();
  EXPECT_TRUE(frame->desktopChildren().empty());
}

TEST_F(DesktopTest, ProfilesForTypesAndSettings) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before any profile reads it.
  std::ofstream(dir / "settings.ini") << "[Monitor]\nColumns=4\n[Chart]\nColumns=2\n";
  write("[Monitor]\nColumns=9\n");
  frame->setDesktopFileName(file.c_str());
  // Type 8 maps to the Monitor application. Both files have that section, and the desktop file's 9
  // wins over the 4 in settings.ini.
  Profile monitor = frame->profileWithDefaultAppForType(8, "");
  EXPECT_EQ(monitor.defaultApplicationName(), IString("Monitor"));
  EXPECT_EQ(monitor.integerWithKey("Columns"), 9);
  // The desktop file has no Chart section, so the profile falls back to settings.ini and gives 2.
  Profile chart = frame->profileWithDefaultAppForType(10, "");
  EXPECT_EQ(chart.integerWithKey("Columns"), 2);
  frame->setDesktopFileName("");
  // The same key now gives the 4 of settings.ini, no longer the 9 of the desktop file.
  EXPECT_EQ(frame->currentDesktopProfile().integerWithKey("Columns", "Monitor"), 4);
  EXPECT_EQ(frame->settingsProfile().iprofile().name(), IString(dir.string() + "/settings.ini"));
}

TEST(DesktopNames, TypesAndApplicationPattern) {
  // Types 1 and 2 share a name, and a number without a name, such as 0 or 19, gives "unknown"
  // rather than failing.
  struct {
    long type;
    const char* name;
  } types[] = {{1, "H:"},           {2, "H:"},      {8, "Monitor"}, {13, "ORBIPLOT"}, {15, "StammWindow:"},
               {18, "LimitWindow"}, {0, "unknown"}, {19, "unknown"}};
  for (const auto& t : types) EXPECT_EQ(DesktopChildWindow::nameOfType(t.type), IString(t.name)) << t.type;
  // Only the prefix counts, and its case matters: "WINDOW_" alone and "WINDOW_12x" match, while
  // the lower-case name, a prefix further inside the name and null do not.
  struct {
    const char* name;
    bool matches;
  } names[] = {{"WINDOW_1", true},   {"WINDOW_", true},  {"WINDOW_12x", true}, {"window_1", false},
               {"XWINDOW_1", false}, {"DESKTOP", false}, {nullptr, false}};
  for (const auto& n : names) EXPECT_EQ(DesktopChildWindow::isDesktopPartAppName(n.name), n.matches);
}

TEST_F(DesktopTest, SizeToClientKeepsTheTopEdge) {
  TestWindow* window = addWindow(1, ul(10, 10, 300, 300));
  long top = window->rect().top();
  // The arguments are client width, client height and least window width. The width becomes the
  // minimum of 250, while the height stays at 300, since a window is never made higher here.
  window->sizeToClient(100, 500, 250);  // narrower than the minimum, higher than now
  EXPECT_EQ(window->rect().top(), top);
  EXPECT_EQ(window->size(), ISize(250, 300));
  // Now the width may grow to a client width of 400 and the height shrinks to 100. With the top
  // edge fixed, it is the bottom edge that moves.
  window->sizeToClient(400, 100, 50);
  EXPECT_EQ(window->rect().top(), top);
  EXPECT_EQ(window->clientRectFor(window->rect()).size(), ISize(400, 100));
  window->maximize();
  ISize maximized = window->size();
  // A maximised window keeps its size; the call has no effect on it.
  window->sizeToClient(10, 10, 10);
  EXPECT_EQ(window->size(), maximized);
}

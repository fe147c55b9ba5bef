// The window layer as a person uses it: a real X server (Xvfb), a window
// manager (openbox) where the test says so, real input through XTest
// (xdotool), other X clients (xclip, xprop) and the pixels on the screen.
// Each test case runs in its own process with its own server.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "tests/support/real_display.h"
#include "zor/gui.h"
#include "zor/gui/ieventloop.h"
#include "zor/gui/ifontdialog.h"
#include "zor/gui_testing.h"

using zor_test::RealDisplay;
using zor_test::ScreenRect;

namespace {
// CTest runs these cases a second time with ZOR_GUI_BACKEND=gtk.
bool gtkBackendAsked() {
  const char* wanted = std::getenv("ZOR_GUI_BACKEND");
  return wanted != nullptr && std::string(wanted) == "gtk";
}

void pump() { zor::gui::processEvents(5); }

struct ScreenPoint {
  int x, y;
};

// A point of a layer window (its coordinates, y up) on the screen.
ScreenPoint onScreen(unsigned long xWindow, const IWindow* window, const IPoint& point) {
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
 public:
  static unsigned long showAndFindFrame(IFrameWindow& frame) { return showAndFind(frame); }

 protected:
  virtual bool withWindowManager() const { return true; }
  virtual void beforeTheLayerOpensTheDisplay() {}
  void SetUp() override {
    std::string missing = RealDisplay::missingTools(withWindowManager());
    if (!missing.empty()) GTEST_SKIP() << missing;
    RealDisplay& display = RealDisplay::start(withWindowManager());
    ASSERT_TRUE(display.ok()) << display.error();
    beforeTheLayerOpensTheDisplay();
    ASSERT_EQ(zor::gui::isX11Backend(), !gtkBackendAsked());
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
  for (IFrameWindow::Style style :
       {IFrameWindow::defaultStyle(),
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
  } cases[] = {
      {"quick, same place", 80, 0, 1}, {"slower than 400 ms", 650, 0, 0}, {"10 pixels apart", 80, 10, 0}};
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

namespace {
// Counts the frame's size changes: a configure loop shows as a stream.
struct SizeCount : IResizeHandler {
  int count = 0;
  bool windowResize(IResizeEvent&) override {
    ++count;
    return false;
  }
};

// Maximise, restore and minimise by the frame's own buttons: the frame
// ends in the state and place asked for, the screen shows it (not black),
// and once there its size stays put.
void maximiseRestoreMinimise(bool windowManager) {
  Shell shell(windowManager ? "ZorStatesWm" : "ZorStatesBare");
  SizeCount sizes;
  sizes.handleEventsFor(&shell.frame);
  unsigned long id = RealDesktop::showAndFindFrame(shell.frame);
  ASSERT_NE(id, 0UL);
  IRectangle normal = shell.frame.rect();

  clickAt(onScreen(id, shell.frame.titleBarWindow(), titleButton(shell.frame, 1)));
  ASSERT_TRUE(zor_test::pumpUntil([&] { return zor_test::windowOnScreen(id).width == 1280; }, pump));
  zor_test::pumpFor(300, pump);
  EXPECT_TRUE(shell.frame.isMaximized());
  EXPECT_EQ(shell.frame.rect(), IRectangle(0, 0, 1280, 1024));
  ScreenRect r = zor_test::windowOnScreen(id);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.height, 1024);
  sizes.count = 0;
  zor_test::pumpFor(1000, pump);
  EXPECT_EQ(sizes.count, 0) << "the size keeps changing";
  zor_test::Screenshot shot = zor_test::screenshot();
  EXPECT_GT(shot.count(0xFFFFFF, {200, 200, 800, 600}), 800L * 600 * 9 / 10)
      << "the white client does not show";
  if (windowManager) {
    EXPECT_NE(zor_test::windowProperty(id, "_NET_WM_STATE").find("_NET_WM_STATE_MAXIMIZED_HORZ"),
              std::string::npos);
  }

  clickAt(onScreen(id, shell.frame.titleBarWindow(), titleButton(shell.frame, 1)));
  EXPECT_TRUE(zor_test::pumpUntil([&] { return shell.frame.rect() == normal; }, pump));
  EXPECT_FALSE(shell.frame.isMaximized());
  zor_test::pumpFor(300, pump);
  r = zor_test::windowOnScreen(id);
  EXPECT_EQ(r.width, normal.width());
  EXPECT_EQ(r.x, normal.left());
  EXPECT_EQ(r.y, 1024 - normal.top());

  clickAt(onScreen(id, shell.frame.titleBarWindow(), titleButton(shell.frame, 2)));
  EXPECT_TRUE(zor_test::pumpUntil([&] { return shell.frame.isMinimized(); }, pump));
  if (windowManager) {
    EXPECT_TRUE(zor_test::pumpUntil(
        [&] { return zor_test::windowProperty(id, "_NET_WM_STATE").find("HIDDEN") != std::string::npos; },
        pump));
    // Brought back by the window manager: the frame follows.
    zor_test::runCommand("/usr/bin/xdotool windowactivate " + std::to_string(id), pump);
    EXPECT_TRUE(zor_test::pumpUntil([&] { return !shell.frame.isMinimized(); }, pump));
    EXPECT_EQ(shell.frame.rect(), normal);
  }
}
}  // namespace

TEST_F(RealDesktop, FrameButtonsMaximiseRestoreMinimiseThroughTheWindowManager) {
  maximiseRestoreMinimise(true);
}
TEST_F(RealDesktopWithoutWindowManager, FrameButtonsMaximiseRestoreMinimise) {
  maximiseRestoreMinimise(false);
}

// A frame maximised before it shows (a saved maximised state) opens
// maximised and restores to its restore rectangle.
TEST_F(RealDesktop, FrameMaximisedBeforeItShowsOpensMaximisedAndRestores) {
  Shell shell("ZorSavedMaximised");
  IRectangle saved(200, 300, 700, 700);
  shell.frame.maximize();
  shell.frame.setRestoreRect(saved);
  unsigned long id = showAndFindFrame(shell.frame);
  ASSERT_NE(id, 0UL);
  EXPECT_TRUE(zor_test::pumpUntil([&] { return zor_test::windowOnScreen(id).width == 1280; }, pump));
  EXPECT_TRUE(shell.frame.isMaximized());
  EXPECT_EQ(shell.frame.size(), ISize(1280, 1024));
  shell.frame.restore();
  EXPECT_TRUE(zor_test::pumpUntil([&] { return zor_test::windowOnScreen(id).width == saved.width(); }, pump));
  zor_test::pumpFor(200, pump);
  EXPECT_FALSE(shell.frame.isMaximized());
  EXPECT_EQ(shell.frame.rect(), saved);
}

// Moves by others (xdotool, wmctrl: through the window manager) are where
// the layer thinks the frame is.
TEST_F(RealDesktop, MovesByTheWindowManagerAreFollowed) {
  Shell shell("ZorMovedByWm");
  unsigned long id = showAndFindFrame(shell.frame);
  ASSERT_NE(id, 0UL);
  const std::string window = std::to_string(id);
  struct Move {
    std::string command;
    int x, y;
  } moves[] = {{"/usr/bin/xdotool windowmove " + window + " 300 200", 300, 200},
               {"/usr/bin/wmctrl -i -r " + window + " -e 0,50,120,-1,-1", 50, 120}};
  for (const Move& move : moves) {
    if (move.command.find("wmctrl") != std::string::npos && ::access("/usr/bin/wmctrl", X_OK) != 0) continue;
    zor_test::runCommand(move.command, pump);
    IPoint expected(move.x, 1024 - move.y - shell.frame.size().height());
    EXPECT_TRUE(zor_test::pumpUntil([&] { return shell.frame.position() == expected; }, pump))
        << move.command;
    ScreenRect r = zor_test::windowOnScreen(id);
    EXPECT_EQ(r.x, move.x) << move.command;
    EXPECT_EQ(r.y, move.y) << move.command;
  }
}

// Dragging the title bar moves the frame and dragging the sizing border's
// lower right corner sizes it, with the pointer held down as a person does
// (the GTK backend hands both drags to the window manager); the layer ends
// where the screen shows the window and its buttons work afterwards.
TEST_F(RealDesktop, TitleBarAndBorderDragsMoveAndSizeTheFrame) {
  Shell shell("ZorDragged");
  unsigned long id = showAndFindFrame(shell.frame);
  ASSERT_NE(id, 0UL);
  ScreenRect before = zor_test::windowOnScreen(id);
  IWindow* bar = shell.frame.titleBarWindow();
  ScreenPoint grip = onScreen(id, bar, IPoint(40, bar->size().height() / 2));
  auto drag = [](const ScreenPoint& from, int dx, int dy) {
    zor_test::runCommand("/usr/bin/xdotool mousemove " + std::to_string(from.x) + " " +
                             std::to_string(from.y) + " mousedown 1 sleep 0.1 mousemove " +
                             std::to_string(from.x + dx / 2) + " " + std::to_string(from.y + dy / 2) +
                             " sleep 0.1 mousemove " + std::to_string(from.x + dx) + " " +
                             std::to_string(from.y + dy) + " sleep 0.1 mouseup 1",
                         pump);
    zor_test::pumpFor(200, pump);
  };
  drag(grip, 120, 70);
  EXPECT_TRUE(zor_test::pumpUntil([&] { return zor_test::windowOnScreen(id).x == before.x + 120; }, pump, 5));
  ScreenRect moved = zor_test::windowOnScreen(id);
  EXPECT_EQ(moved.y, before.y + 70);
  EXPECT_EQ(moved.width, before.width);
  IPoint expected(moved.x, 1024 - moved.y - moved.height);
  EXPECT_TRUE(zor_test::pumpUntil([&] { return shell.frame.position() == expected; }, pump, 5));

  drag(ScreenPoint{moved.x + moved.width - 2, moved.y + moved.height - 2}, 60, 40);
  EXPECT_TRUE(zor_test::pumpUntil(
      [&] { return shell.frame.size() == ISize(moved.width + 60, moved.height + 40); }, pump, 5))
      << shell.frame.size().width() << "x" << shell.frame.size().height();
  ScreenRect sized = zor_test::windowOnScreen(id);
  EXPECT_EQ(sized.width, moved.width + 60);
  EXPECT_EQ(sized.height, moved.height + 40);
  EXPECT_EQ(sized.x, moved.x);
  EXPECT_EQ(sized.y, moved.y);

  clickAt(onScreen(id, shell.frame.titleBarWindow(), titleButton(shell.frame, 0)));
  EXPECT_TRUE(zor_test::pumpUntil([&] { return !zor_test::windowExists(id); }, pump, 5))
      << "the close button after the drags";
}

// The clipboard read by another program (xclip): a large copy by the
// incremental transfer, every text target, the primary selection.
TEST_F(RealDesktop, OtherProgramsPasteTheClipboardAndThePrimarySelection) {
  if (::access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "/usr/bin/xclip is not installed";
  Shell shell("ZorClipboard");
  ASSERT_NE(showAndFind(shell.frame), 0UL);
  std::string rows;
  for (int i = 0; i < 5600; ++i)
    rows += "S" + std::to_string(i) + "\tBürogebäude Holding AG\t" + std::to_string(100 + i % 900) +
            ",25\t-0,05 %\t12.345\t10:10:16\n";
  ASSERT_GT(rows.size(), 256u * 1024);  // more than one request carries
  ASSERT_TRUE(zor::gui::setClipboardText(rows));
  zor_test::CommandResult pasted = zor_test::runCommand("/usr/bin/xclip -o -selection clipboard", pump);
  ASSERT_TRUE(pasted.finished);
  EXPECT_EQ(pasted.output.size(), rows.size());
  EXPECT_TRUE(pasted.output == rows);

  ASSERT_TRUE(zor::gui::setClipboardText("Köln 1,5€"));  // Köln 1,5€
  std::string targets =
      zor_test::runCommand("/usr/bin/xclip -o -selection clipboard -t TARGETS", pump).output;
  for (const char* target : {"TARGETS", "UTF8_STRING", "STRING", "TEXT", "text/plain"})
    EXPECT_NE(targets.find(target), std::string::npos) << target;
  struct Target {
    const char* name;
    std::string text;
  } asked[] = {{"UTF8_STRING", "Köln 1,5€"},
               {"TEXT", "Köln 1,5€"},
               {"STRING", "K\xF6ln 1,5?"},  // ISO Latin-1: no euro sign
               {"text/plain", "K\xF6ln 1,5?"}};
  for (const Target& target : asked)
    EXPECT_EQ(
        zor_test::runCommand(std::string("/usr/bin/xclip -o -selection clipboard -t ") + target.name, pump)
            .output,
        target.text)
        << target.name;

  ASSERT_TRUE(zor::gui::setPrimarySelectionText("S17\tZor AG"));
  EXPECT_EQ(zor_test::runCommand("/usr/bin/xclip -o -selection primary", pump).output, "S17\tZor AG");
  EXPECT_EQ(zor::gui::clipboardText(), "Köln 1,5€") << "the primary selection is not the clipboard";

  // Too large a copy is refused, and the clipboard keeps what it had.
  EXPECT_FALSE(zor::gui::setClipboardText(std::string((64u << 20) + 1, 'x')));
}

// What the window manager is told about the windows: who they are, an
// icon, the title as text, dialogs transient for their owner and modal.
TEST_F(RealDesktop, WindowsTellTheWindowManagerWhoTheyAre) {
  Shell shell("ZorIdentity Börse");
  unsigned long id = showAndFind(shell.frame);
  ASSERT_NE(id, 0UL);
  EXPECT_NE(zor_test::windowProperty(id, "WM_CLASS")
                .find("\"platform_gui_real_desktop_test\", \"Platform_gui_real_desktop_test\""),
            std::string::npos);
  EXPECT_NE(zor_test::windowProperty(id, "_NET_WM_PID").find(std::to_string(::getpid())), std::string::npos);
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  EXPECT_NE(zor_test::windowProperty(id, "WM_CLIENT_MACHINE").find(host), std::string::npos);
  EXPECT_NE(zor_test::windowProperty(id, "_NET_WM_ICON").find("Icon (32 x 32)"), std::string::npos);
  std::string name = zor_test::windowProperty(id, "WM_NAME");
  // Latin-1 text (not UTF-8 bytes called STRING), as xprop prints it in
  // a UTF-8 or a C locale.
  EXPECT_TRUE(name.find("WM_NAME(STRING) = \"ZorIdentity Börse\"") != std::string::npos ||
              name.find("WM_NAME(STRING) = \"ZorIdentity B\\366rse\"") != std::string::npos)
      << name;
  EXPECT_NE(zor_test::windowProperty(id, "_NET_WM_NAME").find("Börse"), std::string::npos);

  IFont font("DejaVu Sans", 10);
  IFontDialog::Settings settings(&font);
  settings.setTitle("ZorModalDialog");
  std::string transient, state, type;
  std::thread person([&] {
    unsigned long dialog = zor_test::findWindow("ZorModalDialog", {});
    if (dialog != 0) {
      zor_test::pumpFor(200, {});
      transient = zor_test::windowProperty(dialog, "WM_TRANSIENT_FOR");
      state = zor_test::windowProperty(dialog, "_NET_WM_STATE");
      type = zor_test::windowProperty(dialog, "_NET_WM_WINDOW_TYPE");
    }
    zor_test::pumpUntil([] { return IFontDialog::activeDialog() != nullptr; }, {}, 10);
    if (IFontDialog* open = IFontDialog::activeDialog()) open->postEvent(wmClose);
  });
  IFontDialog dialog(nullptr, &shell.frame, settings);
  person.join();
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%lx", id);
  EXPECT_NE(transient.find(hex), std::string::npos) << transient;
  EXPECT_NE(state.find("_NET_WM_STATE_MODAL"), std::string::npos) << state;
  EXPECT_NE(type.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << type;
}

namespace {
enum : unsigned long {
  fileMenu = 100,
  openMenu = 101,
  quit = 102,
  newMenu = 200,
  monitorMenu = 201,
  headlines = 202,
  firstVenue = 1000,
  venues = 60
};

// A frame with a menu bar: Datei (Desktop öffnen > two files, Beenden) and
// Neu (Kursmonitor > 60 venues, more than the window is high; Schlagzeilen).
struct MenuShell {
  MenuShell() : shell("ZorMenus"), menu(&shell.frame) {
    commands.handleEventsFor(&shell.frame);
    menu.addText(fileMenu, "Datei").addSubmenu(fileMenu);
    menu.addText(openMenu, "Desktop öffnen", fileMenu).addSubmenu(openMenu);
    menu.addText(300, "eins.ini", openMenu).addText(301, "zwei.ini", openMenu);
    menu.addText(quit, "Beenden", fileMenu);
    menu.addText(newMenu, "Neu").addSubmenu(newMenu);
    menu.addText(monitorMenu, "Kursmonitor", newMenu).addSubmenu(monitorMenu);
    for (unsigned long v = 0; v < venues; ++v)
      menu.addText(firstVenue + v, ("Platz " + std::to_string(v)).c_str(), monitorMenu);
    menu.addText(headlines, "Schlagzeilen", newMenu);
  }
  struct Commands : ICommandHandler {
    std::vector<unsigned long> seen;
    bool command(ICommandEvent& e) override {
      seen.push_back(e.commandId());
      return true;
    }
  } commands;
  ScreenPoint item(unsigned long id) const { return onScreen(x, &shell.frame, menu.itemRect(id).center()); }
  bool shows(unsigned long id) const { return !menu.itemRect(id).isEmpty(); }
  Shell shell;
  IMenuBar menu;
  unsigned long x = 0;
};
}  // namespace

// Submenus by mouse: a click or hover opens them, only items without a
// submenu send commands, the hovered item and submenu arrows are drawn, a
// submenu taller than the window fits in it.
TEST_F(RealDesktop, SubmenusOpenOnClickAndHoverAndOnlyTheirItemsSendCommands) {
  MenuShell m;
  m.x = showAndFind(m.shell.frame);
  ASSERT_NE(m.x, 0UL);
  clickAt(m.item(newMenu));
  ASSERT_TRUE(zor_test::pumpUntil([&] { return m.shows(monitorMenu); }, pump));
  clickAt(m.item(monitorMenu));
  ASSERT_TRUE(zor_test::pumpUntil([&] { return m.shows(firstVenue); }, pump));
  zor_test::pumpFor(100, pump);
  EXPECT_TRUE(m.commands.seen.empty()) << "an item with a submenu sent a command";

  // Every venue shows inside the window, none on another.
  IRectangle window(IPoint(), m.shell.frame.size());
  for (unsigned long v = 0; v < venues; ++v) {
    IRectangle r = m.menu.itemRect(firstVenue + v);
    EXPECT_TRUE((r & window) == r) << "venue " << v << " at " << r.left() << "," << r.bottom();
    if (v > 0) {
      EXPECT_TRUE((r & m.menu.itemRect(firstVenue + v - 1)).isEmpty());
    }
  }

  // Hover: another item closes the deeper menu and is highlighted; back on
  // Kursmonitor opens it again.
  ScreenPoint h = m.item(headlines);
  IRectangle headlinesRect = m.menu.itemRect(headlines);
  ScreenPoint edge =
      onScreen(m.x, &m.shell.frame, IPoint(headlinesRect.left() + 3, headlinesRect.center().y()));
  EXPECT_EQ(zor_test::screenshot().at(edge.x, edge.y), 0xFFFFFFu);
  zor_test::mouseMove(h.x, h.y, pump);
  EXPECT_TRUE(zor_test::pumpUntil([&] { return !m.shows(firstVenue); }, pump));
  zor_test::pumpFor(100, pump);
  EXPECT_NE(zor_test::screenshot().at(edge.x, edge.y), 0xFFFFFFu) << "the hovered item is not highlighted";
  IRectangle monitorRect = m.menu.itemRect(monitorMenu);
  ScreenPoint arrow =
      onScreen(m.x, &m.shell.frame, IPoint(monitorRect.right() - 9, monitorRect.center().y()));
  EXPECT_EQ(zor_test::screenshot().at(arrow.x, arrow.y), 0x000000u) << "no submenu arrow";
  zor_test::mouseMove(m.item(monitorMenu).x, m.item(monitorMenu).y, pump);
  EXPECT_TRUE(zor_test::pumpUntil([&] { return m.shows(firstVenue + 37); }, pump));

  clickAt(m.item(firstVenue + 37));
  EXPECT_TRUE(zor_test::pumpUntil([&] { return !m.commands.seen.empty(); }, pump));
  EXPECT_EQ(m.commands.seen, std::vector<unsigned long>{firstVenue + 37});
  EXPECT_FALSE(m.menu.isSubmenuOpen());
}

// Menus by keyboard: F10, Alt+letter, arrows, Enter and Escape.
TEST_F(RealDesktop, MenusAreReachableFromTheKeyboard) {
  MenuShell m;
  m.x = showAndFind(m.shell.frame);
  ASSERT_NE(m.x, 0UL);
  m.shell.client.setFocus();
  struct Step {
    const char* keys;
    unsigned long shown;   // an item that shows after the keys (0: no menu open)
    unsigned long hidden;  // one that does not
  } steps[] = {
      {"F10", openMenu, 0},                   // the first menu, its first item highlighted
      {"Right", 300, 0},                      // into the highlighted item's submenu
      {"Escape", openMenu, 300},              // one level back
      {"Escape", 0, openMenu},                // and closed
      {"alt+n", monitorMenu, openMenu},       // the menu that starts with N
      {"Left", openMenu, monitorMenu},        // the previous bar menu
      {"Down Right", monitorMenu, openMenu},  // Beenden has no submenu: Right goes to the next menu
  };
  for (const Step& step : steps) {
    zor_test::pressKeys(step.keys, pump);
    if (step.shown != 0) {
      EXPECT_TRUE(zor_test::pumpUntil([&] { return m.shows(step.shown); }, pump, 5)) << step.keys;
    } else {
      EXPECT_TRUE(zor_test::pumpUntil([&] { return !m.menu.isSubmenuOpen(); }, pump, 5)) << step.keys;
    }
    zor_test::pumpFor(50, pump);
    if (step.hidden != 0) {
      EXPECT_FALSE(m.shows(step.hidden)) << step.keys;
    }
  }
  zor_test::pressKeys("Down Return", pump);  // Kursmonitor highlighted: Down to Schlagzeilen
  EXPECT_TRUE(zor_test::pumpUntil([&] { return !m.commands.seen.empty(); }, pump, 5));
  EXPECT_EQ(m.commands.seen, std::vector<unsigned long>{headlines});
  EXPECT_FALSE(m.menu.isSubmenuOpen());
}

namespace {
// The characters a window is typed, as UTF-8.
struct TypedText : IKeyboardHandler {
  std::string text;
  bool characterKeyPress(IKeyboardEvent& event) override {
    auto c = static_cast<unsigned>(event.character());
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return true;
  }
};
}  // namespace

// Composed characters from real keys on a keymap with dead keys (US
// international) and a Compose key (right Alt): a dead circumflex then a,
// Compose " a, and the euro sign reach the focus window as those characters.
// The Xlib backend has no input method: GTK only.
TEST_F(RealDesktop, DeadKeysComposeAndTheEuroSignArriveComposed) {
  if (!gtkBackendAsked()) GTEST_SKIP() << "the Xlib backend does not compose keys";
  if (::access("/usr/bin/setxkbmap", X_OK) != 0) GTEST_SKIP() << "/usr/bin/setxkbmap is not installed";
  ASSERT_EQ(
      zor_test::runCommand("/usr/bin/setxkbmap -layout us -variant intl -option compose:ralt", pump).status,
      0);
  Shell shell("ZorTyping");
  TypedText typed;
  typed.handleEventsFor(&shell.client);
  unsigned long id = showAndFindFrame(shell.frame);
  ASSERT_NE(id, 0UL);
  clickAt(onScreen(id, &shell.client, IPoint(50, 50)));
  shell.client.setFocus();
  struct Case {
    const char* keys;
    const char* text;
  } cases[] = {{"dead_circumflex a", "â"},     // â
               {"Multi_key quotedbl a", "ä"},  // ä
               {"EuroSign", "€"},              // €
               {"a dead_diaeresis o", "aö"}};  // aö
  for (const Case& c : cases) {
    typed.text.clear();
    zor_test::runCommand(std::string("/usr/bin/xdotool key --delay 30 ") + c.keys, pump);
    EXPECT_TRUE(zor_test::pumpUntil([&] { return typed.text == c.text; }, pump, 5))
        << c.keys << ": " << typed.text;
  }
}

// The desktop's font settings reach the text: with antialiasing switched
// off in the X resources (what xrdb sets, read by GTK), black text on white
// has no grey edge pixels; the Xlib backend keeps the layer's own settings.
class RealDesktopWithoutAntialiasing : public RealDesktop {
 protected:
  void beforeTheLayerOpensTheDisplay() override {
    zor_test::runCommand(
        "/usr/bin/xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.antialias:\t0\n'");
    ASSERT_NE(zor_test::runCommand("/usr/bin/xprop -root RESOURCE_MANAGER").output.find("antialias"),
              std::string::npos);
  }
};

TEST_F(RealDesktopWithoutAntialiasing, TextFollowsTheDesktopsAntialiasingSetting) {
  if (!gtkBackendAsked()) GTEST_SKIP() << "the Xlib backend has the layer's own font settings";
  Shell shell("ZorSharpText");
  struct Text : IPaintHandler {
    bool paintWindow(IPaintEvent& event) override {
      IGraphicContext& gc = event.graphicContext();
      gc.setFillColor(IColor::white).fillRectangle(IRectangle(IPoint(), gc.size()));
      gc.setFont(IFont("Helv", 24)).setPenColor(IColor::black).drawString("Kurs 1,25 Vo", IPoint(10, 100));
      return true;
    }
  } text;
  text.handleEventsFor(&shell.client);
  unsigned long id = showAndFindFrame(shell.frame);
  ASSERT_NE(id, 0UL);
  ScreenPoint corner = onScreen(id, &shell.client, IPoint(0, 140));
  zor_test::Screenshot shot = zor_test::screenshot();
  ScreenRect area{corner.x, corner.y, 300, 60};
  long black = shot.count(0x000000, area), white = shot.count(0xFFFFFF, area);
  EXPECT_GT(black, 200);
  EXPECT_EQ(black + white, 300L * 60) << "grey pixels: the text is antialiased";
}

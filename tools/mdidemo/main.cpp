// mdidemo: a desktop frame with three document windows (a table of quotes,
// a note pad, a chart) and a window menu ("Fenster") that tiles, cascades
// and maximises them.
//
// Usage: mdidemo [--seconds N]        interactive; ends after N seconds
//        mdidemo --script DIR [--hold N]  (mdidemo --help explains)
//   The script chooses "Kacheln", "Überlappend" and, after bringing the
//   quote table to the front through the window list, "Maximieren" from the
//   window menu with synthesised clicks, saving DIR/tiled.png,
//   DIR/cascaded.png and DIR/maximized.png; it saves the desktop to
//   DIR/desktop.ini, closes it (DIR/closed.png), opens it again
//   (DIR/reopened.png) and writes "OK" or the differences to DIR/result.txt.
//   With --hold the window then stays for N seconds (for a screenshot).
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "windows.h"
#include "zor/gui/ieventloop.h"
#include "zor/gui_testing.h"

namespace {
enum MenuCommand : unsigned long {
  cmdTileVertically = 201,
  cmdTileHorizontally,
  cmdTileTotally,
  cmdCascade,
  cmdMaximize
};

class DemoDesktop : public DesktopFrameWindow {
 public:
  DemoDesktop() : DesktopFrameWindow(IFrameWindow::defaultStyle(), 1), m_menu(this) {
    setTitleText("Zor Desktop");
    m_menu.addText(IMDIFrameWindowHandler::windowMenuId, "Fenster");
    m_menu.addSubmenu(IMDIFrameWindowHandler::windowMenuId);
    m_menu.addText(cmdTileVertically, "Untereinander", IMDIFrameWindowHandler::windowMenuId);
    m_menu.addText(cmdTileHorizontally, "Nebeneinander", IMDIFrameWindowHandler::windowMenuId);
    m_menu.addText(cmdTileTotally, "Kacheln", IMDIFrameWindowHandler::windowMenuId);
    m_menu.addText(cmdCascade, "Überlappend", IMDIFrameWindowHandler::windowMenuId);
    m_menu.addText(cmdMaximize, "Maximieren", IMDIFrameWindowHandler::windowMenuId);
    m_commands.desktop = this;
    m_commands.handleEventsFor(this);
  }
  int openWindow(Profile* profile) override {
    makeDemoWindow(this, profile->getIntegerWithKey("Type", 3), profile->defaultApplicationName());
    return 1;
  }
  IMenuBar& menu() { return m_menu; }

 private:
  struct Commands : ICommandHandler {
    DemoDesktop* desktop = nullptr;
    bool command(ICommandEvent& event) override {
      switch (event.commandId()) {
        case cmdTileVertically:
          desktop->tileVertically();
          return true;
        case cmdTileHorizontally:
          desktop->tileHorizontally();
          return true;
        case cmdTileTotally:
          desktop->tileTotally();
          return true;
        case cmdCascade:
          desktop->cascade();
          return true;
        case cmdMaximize: {
          std::vector<IWindow*> windows = desktop->documentWindows();
          if (auto* front = windows.empty() ? nullptr : dynamic_cast<IFrameWindow*>(windows.front()))
            front->maximize();
          return true;
        }
        default:
          return false;
      }
    }
  };
  IMenuBar m_menu;
  Commands m_commands;
};

void settle() { zor::gui::processEvents(5000); }

// Runs the event loop until the frame is closed or, with seconds > 0, the
// time is up.
class QuitOnDestroy : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() == wmDestroy) zor::gui::quit();
    return false;
  }
};

void runFor(IFrameWindow& frame, long seconds) {
  QuitOnDestroy quit;
  quit.handleEventsFor(&frame);
  std::thread timer;
  if (seconds > 0)
    timer = std::thread([&frame, seconds] {
      std::this_thread::sleep_for(std::chrono::seconds(seconds));
      frame.postEvent(wmQuit);
    });
  zor::gui::run();
  if (timer.joinable()) timer.join();
}

// Opens the window menu and clicks the item, as a user does.
void choose(DemoDesktop& desktop, unsigned long item) {
  desktop.menu().openSubmenu(IMDIFrameWindowHandler::windowMenuId);
  settle();
  IRectangle where = desktop.menu().itemRect(item);
  if (where.isEmpty()) std::fprintf(stderr, "mdidemo: menu item %lu not shown\n", item);
  zor::gui::mouseClick(&desktop, where.center(), 1, false, false);
  settle();
}

unsigned long windowListItem(DemoDesktop& desktop, const char* title) {
  std::vector<IWindow*> windows = desktop.documentWindows();
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (windows[i]->text() == title) return IMDIFrameWindowHandler::firstWindowItemId + i;
  return 0;
}

// One line per document window: title, type, place (upper-left origin), state.
std::string layoutOf(DemoDesktop& desktop) {
  std::ostringstream out;
  for (DesktopChildWindow* window : desktop.desktopChildren()) {
    IRectangle r = window->isMaximized() ? window->mdiRestoreRect() : window->rect();
    out << window->text() << " type " << window->type() << " at " << desktop.toUpperLeft(r)
        << (window->isMaximized() ? " maximised" : "") << (window->isMinimized() ? " minimised" : "") << "\n";
  }
  return out.str();
}

int runScript(const std::string& dir, long holdSeconds) {
  DemoDesktop desktop;
  desktop.moveSizeTo(IRectangle(IPoint(40, 120), ISize(960, 720)));
  desktop.setDirectoryPrefix((dir + "/").c_str());
  desktop.show();
  makeDemoWindow(&desktop, 8, nullptr);
  makeDemoWindow(&desktop, 3, nullptr);
  makeDemoWindow(&desktop, 10, nullptr);
  settle();

  choose(desktop, cmdTileTotally);
  zor::gui::savePng(&desktop, (dir + "/tiled.png").c_str());
  choose(desktop, cmdCascade);
  zor::gui::savePng(&desktop, (dir + "/cascaded.png").c_str());
  choose(desktop, windowListItem(desktop, "Kurse"));
  choose(desktop, cmdMaximize);
  zor::gui::savePng(&desktop, (dir + "/maximized.png").c_str());

  std::string desktopFile = dir + "/desktop.ini";
  desktop.setDesktopFileName(desktopFile.c_str());
  Profile profile(desktopFile.c_str());
  std::string before = layoutOf(desktop);
  int saved = desktop.save(&profile);
  desktop.closeDesktop();
  settle();
  zor::gui::savePng(&desktop, (dir + "/closed.png").c_str());
  bool closed = desktop.desktopChildren().empty();
  desktop.open(desktopFile.c_str());
  settle();
  zor::gui::savePng(&desktop, (dir + "/reopened.png").c_str());
  std::string after = layoutOf(desktop);

  std::string result = "OK\n";
  if (!saved)
    result = "save failed\n";
  else if (!closed)
    result = "windows left after closing\n";
  else if (before != after)
    result = "layout differs\nbefore:\n" + before + "after:\n" + after;
  else if (before.find("Kurse type 8") == std::string::npos || before.find("maximised") == std::string::npos)
    result = "the quote table was not maximised\n" + before;
  std::ofstream(dir + "/result.txt") << result;
  std::fputs(result.c_str(), stdout);
  std::fflush(stdout);

  if (holdSeconds > 0) runFor(desktop, holdSeconds);
  return result == "OK\n" ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  std::string script;
  long seconds = 0, hold = 0;
  zor::cli::CommandLine line(
      "mdidemo",
      "A desktop frame with three document windows (a table of quotes, a note pad, a chart)\n"
      "and a window menu that tiles, cascades and maximises them.");
  line.number("--seconds", "N", "end by itself after N seconds (default: when the window is closed)", seconds,
              1, 31 * 24 * 3600L);
  line.text("--script", "DIR",
            "tile, cascade and maximise through the window menu, save, close and\nreopen the desktop, with "
            "screenshots and result.txt (OK or the\ndifferences) written to DIR",
            script);
  line.number("--hold", "N", "with --script: keep the window N seconds afterwards", hold, 0, 3600);
  if (std::optional<int> exit = line.parse(argc, argv)) return *exit;
  if (!script.empty()) return runScript(script, hold);

  DemoDesktop desktop;
  desktop.show();
  makeDemoWindow(&desktop, 8, nullptr);
  makeDemoWindow(&desktop, 3, nullptr);
  makeDemoWindow(&desktop, 10, nullptr);
  desktop.tileTotally();
  runFor(desktop, seconds);
  return 0;
}

// A real desktop for tests that use the program as a person does: a private
// X server (Xvfb) on a display number it picks itself, optionally a window
// manager (openbox), input through XTest (xdotool), other X clients run as
// commands (xclip, xprop, wmctrl) and the screen's pixels read back.
//
// One display per test process: RealDisplay::start() starts it on first use,
// sets DISPLAY and keeps it until the process ends (Xlib ends a process whose
// server goes away first, and the window layer's connection lives as long as
// its thread). The tests run one CTest test per process, so parallel tests
// never share a server.
//
// Waiting: the program under test usually runs its window loop on the
// test's own thread, so every call that waits for another X client takes a
// `pump` that is called every few milliseconds meanwhile (pass the layer's
// processEvents); every wait has a deadline.
//
// Coordinates are the X server's: the root window's, y down.
//
// Link tests/support/real_display.cpp and X11 (pkg-config x11).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zor_test {

using Pump = std::function<void()>;

class RealDisplay {
 public:
  // The shared display of this process; started on the first call (with a
  // window manager when asked; a later call asking for one adds it).
  static RealDisplay& start(bool windowManager = true);
  // Why the display cannot be had on this machine ("" when it can): a tool
  // that is not installed. Tests skip on it.
  static std::string missingTools(bool windowManager = true);

  bool ok() const { return m_error.empty(); }
  const std::string& error() const { return m_error; }
  const std::string& name() const { return m_name; }  // ":N"
  bool hasWindowManager() const { return m_wmPid > 0; }
  int width() const { return 1280; }
  int height() const { return 1024; }

  RealDisplay(const RealDisplay&) = delete;
  RealDisplay& operator=(const RealDisplay&) = delete;
  ~RealDisplay();

 private:
  RealDisplay() = default;
  void startServer();
  void startWindowManager();
  std::string m_name;
  std::string m_error;
  int m_serverPid = 0;
  int m_wmPid = 0;
};

struct CommandResult {
  bool finished = false;  // false: killed at the deadline
  int status = -1;        // exit status when finished
  std::string output;     // standard output
};

// Runs a shell command on the display, calling pump meanwhile, until it ends
// or `seconds` pass (then it is killed). Standard error goes to /dev/null.
CommandResult runCommand(const std::string& command, const Pump& pump = {}, int seconds = 20);

// Calls pump for about the given milliseconds.
void pumpFor(int milliseconds, const Pump& pump);
// Calls pump until done() holds or `seconds` pass; returns done().
bool pumpUntil(const std::function<bool()>& done, const Pump& pump, int seconds = 20);

// The first top-level client window whose name (WM_NAME or _NET_WM_NAME)
// contains `name`, waiting up to `seconds`; 0 when none showed.
unsigned long findWindow(const std::string& name, const Pump& pump, int seconds = 20);
// Whether the window still exists on the server.
bool windowExists(unsigned long window);

// Real input (XTest through xdotool): the pointer moved to a root point,
// buttons clicked there (1 left, 2 middle, 3 right), keys pressed by
// xdotool's names ("F10", "alt+d", "Escape", "ctrl+Tab", "shift+F10").
void mouseMove(int x, int y, const Pump& pump = {});
void click(int x, int y, int button = 1, const Pump& pump = {});
// Two clicks at a point with delayMs between them.
void doubleClick(int x, int y, int delayMs = 80, const Pump& pump = {});
void pressKeys(const std::string& keys, const Pump& pump = {});

// Where a window shows on the screen (root coordinates, y down): its own
// area without the window manager's decorations.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  int centreX() const { return x + width / 2; }
  int centreY() const { return y + height / 2; }
};
ScreenRect windowOnScreen(unsigned long window);

// The whole screen as the server has it (0x00RRGGBB per pixel).
struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Pixels of a colour (exact) in a rectangle of the screen.
  long count(std::uint32_t rgb, const ScreenRect& area) const;
  bool savePpm(const std::string& path) const;  // for looking at a failure
};
Screenshot screenshot();

// A window property as text (xprop's line, "" when not set).
std::string windowProperty(unsigned long window, const std::string& property);

}  // namespace zor_test

// The real desktop of tests/support/real_display.h: Xvfb picks its display
// number (-displayfd), openbox is started on it and awaited through
// _NET_SUPPORTING_WM_CHECK, commands run under /bin/sh with a deadline.
#include "tests/support/real_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Gives tests a virtual X desktop and drives it from outside the program's own event handling. The
// first RealDisplay::start brings up the one shared instance and puts its name into DISPLAY, which
// the helper connection, openbox and the spawned commands all read, so it has to come before any
// lookup, screenshot or input. Input goes through xdotool by way of runCommand, while window
// lookups and screenshots use Xlib. The waiting functions call an optional pump between short
// waits, so a GUI on the calling thread can go on handling events.
extern char** environ;

namespace zor_test {
namespace {
using Clock = std::chrono::steady_clock;

bool executable(const char* path) { return ::access(path, X_OK) == 0; }

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The helper's own connection to the display (for window lookups and
// screenshots), opened on first use.
Display* helperConnection() {
  // A failed open leaves the pointer null, so the next call tries again; an open connection is
  // kept for the rest of the process. A call before startServer sets DISPLAY would tie later
  // lookups to whatever display the environment named.
  static Display* display = nullptr;
  if (display == nullptr) display = XOpenDisplay(nullptr);
  return display;
}

std::string windowName(Display* d, Window w) {
  Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  // The length of 1024 counts 32-bit units, so at most 4096 bytes of a title are read. An absent
  // or empty property leaves the name empty and the older WM_NAME is tried below.
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, AnyPropertyType, &type, &format, &items, &after,
                         &data) == Success &&
      data != nullptr) {
    name.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  if (name.empty()) {
    char* legacy = nullptr;
    if (XFetchName(d, w, &legacy) && legacy) {
      name = legacy;
      XFree(legacy);
    }
  }
  return name;
}

// Depth-first search for a viewable window whose title contains the name. The root (depth 0) is
// never a match itself, and the search ends four levels below it, which leaves room for the frames
// a window manager puts around its clients.
Window findIn(Display* d, Window w, const std::string& name, int depth) {
  if (depth > 4) return 0;
  XWindowAttributes attributes;
  if (depth > 0 && XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable &&
      windowName(d, w).find(name) != std::string::npos)
    return w;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  // XQueryTree lists children from bottom to top, so counting down finds the topmost match first.
  // With count 3 the loop visits 2, 1, 0; with 0 it visits none.
  for (unsigned i = count; i-- > 0 && found == 0;) found = findIn(d, children[i], name, depth + 1);
  if (children) XFree(children);
  return found;
}

// Xlib's default handler ends the process on an error. With this one a failed request shows in the
// return value of the call that made it.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Its static instance is destroyed at normal process exit, which stops the server and the window
// manager after the last test.
struct Reaper {
  ~Reaper() { delete display; }
  RealDisplay* display = nullptr;
};
Reaper g_reaper;
}  // namespace

std::string RealDisplay::missingTools(bool windowManager) {
  for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool"})
    if (!executable(tool)) return std::string(tool) + " is not installed";
  if (windowManager && !executable("/usr/bin/openbox")) return "/usr/bin/openbox is not installed";
  return "";
}

// A failed server start is not repeated, because the object stays in g_reaper. A window manager
// can be added later: start(false) followed by start(true) runs openbox on the same server.
RealDisplay& RealDisplay::start(bool windowManager) {
  if (g_reaper.display == nullptr) {
    g_reaper.display = new RealDisplay();
    g_reaper.display->startServer();
  }
  RealDisplay& display = *g_reaper.display;
  if (display.ok() && windowManager && display.m_wmPid == 0) display.startWindowManager();
  return display;
}

void RealDisplay::startServer() {
  std::string missing = missingTools(false);
  if (!missing.empty()) {
    m_error = missing;
    return;
  }
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    m_error = "pipe failed";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Descriptor 3 must match the number after -displayfd in the arguments below.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
  const char* argv[] = {"/usr/bin/Xvfb", "-displayfd", "3",   "-screen",  "0",
                        "1280x1024x24",  "-nolisten",  "tcp", "-noreset", nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    m_error = "could not start Xvfb";
    return;
  }
  // Stored before the wait, so that the destructor also stops a server that never reports its
  // display.
  m_serverPid = pid;
  std::string number;
  auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
    pollfd p{pipeFds[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[32];
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    // Zero means that Xvfb ended without reporting: the parent has closed its own write end, so
    // nothing else keeps the pipe open.
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  if (number.find('\n') == std::string::npos) {
    m_error = "Xvfb did not report its display";
    return;
  }
  // A report of "99" and a newline becomes ":99". DISPLAY must be set before helperConnection
  // below, which reads it.
  m_name = ":" + number.substr(0, number.find('\n'));
  ::setenv("DISPLAY", m_name.c_str(), 1);
  XSetErrorHandler(ignoreErrors);  // a window gone between lookups is not a test failure
  if (helperConnection() == nullptr) m_error = "cannot connect to Xvfb on " + m_name;
}

void RealDisplay::startWindowManager() {
  if (!executable("/usr/bin/openbox")) {
    m_error = "/usr/bin/openbox is not installed";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"/usr/bin/openbox", "--sm-disable", nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    m_error = "could not start openbox";
    return;
  }
  // Set as soon as openbox runs, so a timeout below neither starts a second one later nor leaves
  // this one unstopped.
  m_wmPid = pid;
  Display* d = helperConnection();
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                       &data);
    if (data) XFree(data);
    if (items == 1) {
      sleepMs(100);  // it sets the property before it is done taking over the screen
      return;
    }
    sleepMs(50);
  }
  m_error = "openbox did not start";
}

RealDisplay::~RealDisplay() {
  // The window manager goes first, while its display still exists. Pid 0 must be skipped, since
  // kill(0) would signal the test's own process group.
  for (int pid : {m_wmPid, m_serverPid}) {
    if (pid <= 0) continue;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
}

// Collects standard output and drops standard error. The result counts as finished once the shell
// has been reaped within the deadline; otherwise it holds the output read so far.
CommandResult runCommand(const std::string& command, const Pump& pump, int seconds) {
  CommandResult result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // killed with its children at the deadline
  // Group 0 makes the shell the leader of a new group numbered like its pid, which is what
  // kill(-pid) below relies on.
  posix_spawnattr_setpgroup(&attributes, 0);
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return result;
  }
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  // Stays true until every holder of the write end has closed it. A background process that keeps
  // the command's output open therefore delays the finish, up to the deadline.
  bool open = true;
  while (Clock::now() < deadline) {
    if (pump) pump();
    pollfd p{pipeFds[0], POLLIN, 0};
    if (open && ::poll(&p, 1, pump ? 2 : 20) > 0) {
      char buffer[4096];
      ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n > 0)
        result.output.append(buffer, static_cast<std::size_t>(n));
      else
        open = false;
      continue;
    }
    if (!open) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        result.finished = true;
        // As in a shell, exit code 3 gives 3 and death by SIGTERM (15) gives 143.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      sleepMs(2);
    }
  }
  if (!result.finished) {
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ::close(pipeFds[0]);
  return result;
}

void pumpFor(int milliseconds, const Pump& pump) {
  auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (Clock::now() < end) {
    if (pump) pump();
    sleepMs(2);
  }
}

// The condition is tested before the deadline, so one that already holds succeeds without pumping,
// and one met by the last pump still counts.
bool pumpUntil(const std::function<bool()>& done, const Pump& pump, int seconds) {
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    if (pump) pump();
    sleepMs(2);
  }
  return true;
}

// Searches afresh each round and answers 0 when no window matched in time.
unsigned long findWindow(const std::string& name, const Pump& pump, int seconds) {
  Display* d = helperConnection();
  if (d == nullptr) return 0;
  Window found = 0;
  pumpUntil([&] { return (found = findIn(d, DefaultRootWindow(d), name, 0)) != 0; }, pump, seconds);
  return found;
}

// Needs ignoreErrors installed, as asking about a destroyed window raises an X error. An unmapped
// window still exists.
bool windowExists(unsigned long window) {
  Display* d = helperConnection();
  XWindowAttributes attributes;
  return d != nullptr && XGetWindowAttributes(d, window, &attributes) != 0;
}

void mouseMove(int x, int y, const Pump& pump) {
  runCommand("/usr/bin/xdotool mousemove " + std::to_string(x) + " " + std::to_string(y), pump);
}

void click(int x, int y, int button, const Pump& pump) {
  mouseMove(x, y, pump);
  pumpFor(30, pump);  // the program sees the pointer arrive before the press
  runCommand("/usr/bin/xdotool click " + std::to_string(button), pump);
}

void doubleClick(int x, int y, int delayMs, const Pump& pump) {
  mouseMove(x, y, pump);
  pumpFor(30, pump);
  // One xdotool run sends both clicks, so process start-up does not stretch the gap between them.
  runCommand("/usr/bin/xdotool click --repeat 2 --delay " + std::to_string(delayMs) + " 1", pump);
}

// The keys go into the command line as they are, so "Tab Return" presses two keys in turn.
void pressKeys(const std::string& keys, const Pump& pump) {
  runCommand("/usr/bin/xdotool key --clearmodifiers " + keys, pump);
}

ScreenRect windowOnScreen(unsigned long window) {
  ScreenRect r;
  Display* d = helperConnection();
  XWindowAttributes attributes;
  if (d == nullptr || !XGetWindowAttributes(d, window, &attributes)) return r;
  Window child = 0;
  // The attributes' own x and y are relative to the parent, which may be a window manager's frame,
  // so the window's origin is translated to the root.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &r.x, &r.y, &child);
  r.width = attributes.width;
  r.height = attributes.height;
  return r;
}

long Screenshot::count(std::uint32_t rgb, const ScreenRect& area) const {
  long n = 0;
  // The area is clipped to the picture: x = -5 with width 20 counts columns 0 to 14.
  for (int y = std::max(0, area.y); y < std::min(height, area.y + area.height); ++y)
    for (int x = std::max(0, area.x); x < std::min(width, area.x + area.width); ++x)
      if (at(x, y) == rgb) ++n;
  return n;
}

bool Screenshot::savePpm(const std::string& path) const {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (std::uint32_t p : pixels) {
    // 0xFF8000 is written as the bytes 255, 128, 0.
    unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                            static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  return std::fclose(f) == 0;
}

Screenshot screenshot() {
  Screenshot shot;
  Display* d = helperConnection();
  if (d == nullptr) return shot;
  Window root = DefaultRootWindow(d);
  XWindowAttributes attributes;
  XGetWindowAttributes(d, root, &attributes);
  XImage* image = XGetImage(d, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return shot;
  shot.width = attributes.width;
  shot.height = attributes.height;
  shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
  // Rows follow one another: at width 1280, pixel (5, 2) has index 2565. The mask keeps the 24
  // colour bits, the form count compares and savePpm splits.
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      shot.pixels[static_cast<std::size_t>(y) * shot.width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
  XDestroyImage(image);
  return shot;
}

// Answers xprop's whole line, property name included, or an empty string when the property is
// absent. No pump is needed, since the X server answers and not the window's program.
std::string windowProperty(unsigned long window, const std::string& property) {
  CommandResult r = runCommand("/usr/bin/xprop -id " + std::to_string(window) + " " + property);
  std::string text = r.output;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (text.find("not found") != std::string::npos || text.find("no such atom") != std::string::npos)
    return "";
  return text;
}

}  // namespace zor_test

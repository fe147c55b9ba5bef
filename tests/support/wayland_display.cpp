// The compositor of tests/support/wayland_display.h: weston started by
// posix_spawn with its runtime directory in the environment, awaited
// through its socket, ended by SIGTERM (SIGKILL after a deadline) as the
// process ends.
#include "tests/support/wayland_display.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

// Keeps at most one compositor for the process: the first start() creates the object, launches the
// child and stores the outcome as an error text, where empty means success. Later calls return
// that same object, so a failure is not retried and a different size has no effect. The runtime
// directory ties the steps together: socket, log, configuration and screenshots all lie in it, and
// the destructor empties it only once the child has ended.
extern char** environ;

namespace zor_test {
namespace {
using Clock = std::chrono::steady_clock;
constexpr const char* kWeston = "/usr/bin/weston";
constexpr const char* kScreenshooter = "/usr/bin/weston-screenshooter";

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The files of a directory whose names start with a prefix.
std::vector<std::string> filesStartingWith(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  // A directory that cannot be opened gives an empty list, the same as one without a match.
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* entry = ::readdir(d))
      if (std::string(entry->d_name).rfind(prefix, 0) == 0) names.push_back(dir + "/" + entry->d_name);
    ::closedir(d);
  }
  return names;
}
}  // namespace

std::string WaylandDisplay::missingTools() {
  for (const char* tool : {kWeston, kScreenshooter})
    if (::access(tool, X_OK) != 0) return std::string(tool) + " is not installed";
  return {};
}

WaylandDisplay& WaylandDisplay::start(int width, int height) {
  // A function-local static is destroyed at normal process exit, which is what runs the display's
  // destructor and so ends the child.
  static struct Reaper {
    ~Reaper() { delete display; }
    WaylandDisplay* display = nullptr;
  } reaper;
  if (reaper.display == nullptr) {
    reaper.display = new WaylandDisplay();
    // With a tool missing nothing is launched: the environment stays as it was, and the destructor
    // finds neither a pid nor a directory to deal with.
    std::string missing = missingTools();
    reaper.display->m_error = missing.empty() ? reaper.display->startCompositor(width, height) : missing;
  }
  return *reaper.display;
}

std::string WaylandDisplay::startCompositor(int width, int height) {
  std::string dir = "/tmp/zor-wayland-XXXXXX";
  // mkdtemp writes the real name over the X's in place, so dir is the created path from here on.
  if (::mkdtemp(dir.data()) == nullptr) return "cannot make a runtime directory";
  m_runtimeDir = dir;
  std::string socket = "zor-test-" + std::to_string(::getpid());
  ::setenv("XDG_RUNTIME_DIR", m_runtimeDir.c_str(), 1);
  ::unsetenv("DISPLAY");
  // These strings must outlive the spawn call, because argv holds only pointers into them.
  std::string widthArg = "--width=" + std::to_string(width);
  std::string heightArg = "--height=" + std::to_string(height);
  std::string socketArg = "--socket=" + socket;
  std::string logArg = "--log=" + m_runtimeDir + "/weston.log";
  // No fading in of the screen or of windows: a screenshot shows their colours.
  std::string config = m_runtimeDir + "/weston.ini";
  if (FILE* file = std::fopen(config.c_str(), "w")) {
    std::fputs(
        "[shell]\nstartup-animation=none\nanimation=none\nclose-animation=none\nfocus-animation=none\n",
        file);
    std::fclose(file);
  }
  std::string configArg = "--config=" + config;
  // --debug offers the screenshooter; --idle-time=0 never blanks the output.
  const char* argv[] = {kWeston,
                        "--backend=headless-backend.so",
                        "--use-pixman",
                        widthArg.c_str(),
                        heightArg.c_str(),
                        socketArg.c_str(),
                        logArg.c_str(),
                        configArg.c_str(),
                        "--debug",
                        "--idle-time=0",
                        nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // The child gets a copy of environ as it is now, so XDG_RUNTIME_DIR has to be set before this.
  // The result is an error number, not -1 with errno.
  int spawned = posix_spawn(&pid, kWeston, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return "cannot start weston";
  m_pid = pid;
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!exists(m_runtimeDir + "/" + socket)) {
    int status = 0;
    // With WNOHANG the result is 0 while the child runs and its pid once it has ended. That call
    // also reaps it, so m_pid is cleared to keep the destructor from signalling a pid the system
    // may have reused.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = 0;
      return "weston ended at its start";
    }
    // m_pid stays set here, so the destructor still ends the child that was too slow.
    if (Clock::now() >= deadline) return "weston did not open its socket";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
  ::setenv("GDK_BACKEND", "wayland", 1);
  return {};
}

std::string WaylandDisplay::screenshot(const Pump& pump) {
  // Old shots go first, so that exactly one match afterwards must be the new one; none or several
  // give "".
  for (const std::string& old : filesStartingWith(m_runtimeDir, "wayland-screenshot")) ::unlink(old.c_str());
  CommandResult result = runCommand("cd '" + m_runtimeDir + "' && " + kScreenshooter, pump, 10);
  if (!result.finished || result.status != 0) return {};
  std::vector<std::string> shots = filesStartingWith(m_runtimeDir, "wayland-screenshot");
  return shots.size() == 1 ? shots.front() : std::string();
}

WaylandDisplay::~WaylandDisplay() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGTERM);
    auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    // Polls every 10 ms for up to 5 seconds; after SIGKILL, which cannot be caught, a blocking
    // wait reaps the child.
    while (::waitpid(m_pid, &status, WNOHANG) != m_pid) {
      if (Clock::now() >= deadline) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The directory holds what the compositor and GTK's settings put there.
  if (!m_runtimeDir.empty())
    ::nftw(
        m_runtimeDir.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); },
        16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace zor_test

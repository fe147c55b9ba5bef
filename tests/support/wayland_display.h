// A private Wayland compositor for tests: weston's headless backend with
// the pixman renderer (so it has pixels to show), in a runtime directory of
// its own with a socket named by the test process, so parallel tests never
// share one. start() also points this process at it (WAYLAND_DISPLAY,
// XDG_RUNTIME_DIR, GDK_BACKEND=wayland; DISPLAY unset), so the window layer
// chosen afterwards draws there.
//
// Waiting: calls that wait take a `pump` called meanwhile (the window
// layer's processEvents when the program under test runs on the test's
// thread); every wait has a deadline.
//
// Link tests/support/real_display.cpp (runCommand) and X11 with it.
#pragma once

#include <string>

#include "tests/support/real_display.h"

namespace zor_test {

class WaylandDisplay {
 public:
  // Why there is no compositor on this machine ("" when there is).
  static std::string missingTools();
  // The compositor of this process, started (and awaited) on the first
  // call. It lasts until the process ends, after the window layer's
  // connection (GDK ends a program whose compositor goes away).
  static WaylandDisplay& start(int width, int height);

  bool ok() const { return m_error.empty(); }
  const std::string& error() const { return m_error; }
  // A screenshot through weston's screenshooter: the PNG file's path, ""
  // when none came within the deadline. The caller removes the file.
  std::string screenshot(const Pump& pump);

  WaylandDisplay(const WaylandDisplay&) = delete;
  WaylandDisplay& operator=(const WaylandDisplay&) = delete;
  ~WaylandDisplay();

 private:
  WaylandDisplay() = default;
  std::string startCompositor(int width, int height);
  std::string m_runtimeDir;
  std::string m_error;
  int m_pid = 0;
};

}  // namespace zor_test

// CloseOnSignal: SIGTERM and SIGINT close the desktop as its close command
// does (the desktop saved, the windows closed, the program ended with 0).
// The signal handler only writes the signal's number into a pipe; a thread
// of this class reads it and posts wmClose to the window, so all the work
// happens in the event loop. The first signal closes; the handlers go back to
// the default then, so a second signal ends a desktop that does not close.
//
// Thread: made and destroyed in the event loop's thread; one at a time.
#pragma once

#include <thread>

#include "zor/gui/iwindow.h"

class CloseOnSignal {
 public:
  // Installs the handlers. Without a pipe (out of descriptors) nothing is
  // installed and the signals keep their default action.
  explicit CloseOnSignal(IWindow& window);
  // Restores the default actions and ends the thread.
  ~CloseOnSignal();
  CloseOnSignal(const CloseOnSignal&) = delete;
  CloseOnSignal& operator=(const CloseOnSignal&) = delete;

 private:
  void watch();

  IWindow& m_window;
  int m_pipe[2] = {-1, -1};
  std::thread m_thread;
};

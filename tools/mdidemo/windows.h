// The document windows of mdidemo: a table of quotes, a note pad and a
// chart, each a DesktopChildWindow that saves its place in the desktop.
#pragma once

#include <memory>

#include "zor/zoruil.h"

class DemoWindow : public DesktopChildWindow {
 public:
  DemoWindow(DesktopFrameWindow* frame, long type, const char* appName);
  bool processCloseEvent() override { return false; }  // nothing unsaved: let it close
  using DesktopChildWindow::save;
  int save(Profile* profile) override { return save(profile->defaultApplicationName().c_str()); }
  int loadSettings(Profile*) override { return 1; }
};

// Creates the window of a type (8 quotes, 3 notes, 10 chart), shown and
// deleted when closed.
DemoWindow* makeDemoWindow(DesktopFrameWindow* frame, long type, const char* appName);

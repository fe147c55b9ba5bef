// DeskWindow: saving a window, and the table from desktop type to factory.
#include "desk/desk_window.h"

#include "desk/window_kinds.h"

namespace {

// The factories share one signature, so a new kind needs a DeskWindowType value, a factory and a
// row below.
struct WindowKind {
  long type;
  DeskWindow* (*make)(const DeskContext&, const char* appName, const DeskWindowSettings&, Profile*);
};

constexpr WindowKind windowKinds[] = {
    {monitorType, makeMonitorWindow},     {headlinesType, makeHeadlinesWindow},
    {newsPageType, makeNewsPageWindow},   {filesType, makeFilesDeskWindow},
    {watchListType, makeWatchListWindow}, {timeSalesType, makeTimeSalesWindow},
};

}  // namespace

unsigned long nextDeskWindowId() {
  // A plain counter without a lock, so only the frame's thread may draw ids; the first is 101.
  static unsigned long id = 100;
  return ++id;
}

DeskWindow::DeskWindow(DesktopFrameWindow* frame, long type, const char* appName)
    : DesktopChildWindow(nextDeskWindowId(), frame, type, appName) {}

int DeskWindow::save(Profile* profile) {
  int saved = save(profile->defaultApplicationName().c_str());
  // Runs even when the frame state failed to save. Key writes return nothing checked here, so
  // lastError() afterwards decides whether the result is 1.
  saveSettings(*profile);
  return saved && profile->lastError() == 0 ? 1 : 0;
}

DeskWindow* makeDeskWindow(const DeskContext& desk, long type, const DeskWindowSettings& settings,
                           Profile* profile) {
  const char* appName = nullptr;
  // Declared outside the if, because appName points into it until the factory returns.
  IString app;
  if (profile) {
    app = profile->defaultApplicationName();
    appName = app.c_str();
  }
  for (const WindowKind& kind : windowKinds) {
    if (kind.type != type) continue;
    DeskWindow* window = kind.make(desk, appName, settings, profile);
    // The window deletes itself once closed, so callers must not delete the returned pointer.
    window->setAutoDeleteObject();
    window->show();
    return window;
  }
  return nullptr;
}

// DesktopFrameWindow: the main window of an application that keeps its
// desktop (the main window's place and state and every open document
// window) in a profile file, and the per-type defaults in the settings
// profile "<directory prefix>settings.ini".
//
// Desktop file layout: application "DESKTOP" with "PosAndSize" ("x,y,w,h",
// screen coordinates, lower-left corner; the restore rectangle when the
// window is maximised or minimised) and "MAXIMIZED"; one application
// "WINDOW_<n>" per saved document window (see DesktopChildWindow).
//
// The application derives from this class and overrides openWindow to
// create a document window of the type the profile's default application
// names. Saving is all or nothing: the new desktop is written beside the
// file and renamed over it, so a crash while saving keeps the previous one.
//
// The desktop children are not owned. Thread: the window's.
#pragma once

#include <memory>
#include <vector>

#include "zor/profile.h"
#include "zor/ui/imdiframewindow.h"

namespace zor {

class DesktopChildWindow;

class DesktopFrameWindow : public IMDIFrameWindow {
 public:
  DesktopFrameWindow(const IFrameWindow::Style& style, const IResourceId& id);
  ~DesktopFrameWindow() override;

  // Asks every desktop child's processCloseEvent.
  virtual void processCloseEvent();
  // Writes the desktop into the profile's file; 1 when everything was written.
  virtual int save(Profile* profile);
  // Closes the current desktop, makes fileName the desktop file and loads it.
  virtual int open(const char* fileName);
  // Takes the main window's place from "DESKTOP" and calls openWindow for
  // every "WINDOW_" application; 0 (and nothing changed) when the file holds
  // no readable desktop.
  virtual int load(Profile* profile);
  // Only the main window's place and maximised state; 0 on failure.
  virtual int setDesktopSize(const char* fileName);
  // Sends every desktop child the close command, forgetting its application.
  virtual void closeDesktop();
  // Creates one saved window; the profile's default application is the
  // window's. The default creates nothing and returns 0.
  virtual int openWindow(Profile* profile);

  bool canClose();
  Profile currentDesktopProfile();
  Profile settingsProfile();
  Profile profileWithDefaultAppForType(long type, IString suffix);
  // 1 when no desktop child has this application name; 0 when one has or
  // the name is null.
  int firstOpenedChildWithAppName(const char* name);

  IString desktopFileName() const { return m_desktopFile; }
  void setDesktopFileName(const char* fileName) { m_desktopFile = IString(fileName); }
  IString directoryPrefix() const { return m_directoryPrefix; }
  void setDirectoryPrefix(const char* prefix) { m_directoryPrefix = IString(prefix); }
  const std::vector<DesktopChildWindow*>& desktopChildren() const { return m_children; }

  // False from the start of the frame's destruction on.
  const std::shared_ptr<bool>& usableToken() const { return m_usable; }

  // Kept by DesktopChildWindow.
  void addDesktopChild(DesktopChildWindow* child);
  void removeDesktopChild(DesktopChildWindow* child);
  // While loading, a window saved maximised is maximised once all windows
  // are open (showing a later window would otherwise restore it); returns
  // true when the maximising was put off.
  bool maximizeAfterLoading(DesktopChildWindow* child);

 private:
  int saveInto(Profile& profile);
  // The main window's rectangle from "DESKTOP", moved so that its title bar
  // is on the screen; false when the value is not four numbers with a
  // positive size.
  bool readDesktopRect(Profile& profile, IRectangle& rect);

  std::shared_ptr<bool> m_usable = std::make_shared<bool>(true);
  std::vector<DesktopChildWindow*> m_children;
  IString m_desktopFile;
  IString m_directoryPrefix;
  IString m_savingFile;  // while saving: the file the new desktop goes to
  bool m_loading = false;
  std::vector<DesktopChildWindow*> m_maximizeAfterLoading;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::DesktopChildWindow;
using zor::DesktopFrameWindow;
#endif

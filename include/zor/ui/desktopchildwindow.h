/// @file
/// DesktopChildWindow: a document window that belongs to a desktop. It opens
/// at the place saved under its application name in the current desktop
/// profile (minimised or maximised as saved), saves its frame state there
/// ("Type", "PosAndSize" as "x,y,w,h" from the upper-left of the client area,
/// "MAXIMIZED", "MINIMIZED") and asks its subclass before it closes.
///
/// Subclasses supply processCloseEvent, save(Profile*) (calling save(appName)
/// for the frame state) and loadSettings. Window types and their names:
/// nameOfType. Thread: the window's.
#pragma once

#include <memory>

#include "zor/gui/ihandlers.h"
#include "zor/profile.h"
#include "zor/ui/imdichildwindow.h"

namespace zor {

class DesktopFrameWindow;

class DesktopChildWindow : public IMDIChildWindow, public ICommandHandler {
 public:
  DesktopChildWindow(const IResourceId& id, DesktopFrameWindow* frame, long type, const char* appName);
  ~DesktopChildWindow() override;

  virtual bool canClose();
  /// Decides the close command: true when it is handled here (the window
  /// stays), false to let the window close.
  virtual bool processCloseEvent() = 0;
  /// Writes the frame state into the current desktop profile under appName;
  /// 1 when written.
  virtual int save(const char* appName);
  /// Writes the window into the profile (default application: the window's).
  virtual int save(Profile* profile) = 0;
  /// Reads the window's own settings from a profile whose default
  /// application is the window's (for subclasses; the library never calls it).
  virtual int loadSettings(Profile* profile) = 0;

  static IString nameOfType(long type);
  /// True when the name matches "WINDOW_*"; false for null.
  static bool isDesktopPartAppName(const char* name);
  /// Where a window with this application name opens, in client-canvas
  /// coordinates (lower-left origin).
  static IRectangle savedRectangle(DesktopFrameWindow* frame, const char* appName);
  /// Sizes the frame so that its client area is width x height (the height at
  /// most the current one, the width at least minWidth), keeping the top edge.
  void sizeToClient(long width, long height, long minWidth);

  DesktopFrameWindow* desktopFrame() const { return m_desktop; }
  long type() const { return m_type; }
  IString appName() const { return m_appName; }
  void setAppName(const char* name) { m_appName = IString(name); }
  bool isDesktopMember() const { return m_desktopMember; }
  void setDesktopMember(bool on) { m_desktopMember = on; }

 protected:
  bool systemCommand(ICommandEvent& event) override;
  bool defaultProcedure(IEvent& event) override;

 private:
  DesktopChildWindow(const IResourceId& id, DesktopFrameWindow* frame, long type, const char* appName,
                     const IRectangle& rect);
  void leaveDesktop();

  DesktopFrameWindow* m_desktop;
  std::shared_ptr<bool> m_desktopAlive;
  long m_type;
  IString m_appName;
  bool m_desktopMember = true;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::DesktopChildWindow;
using zor::DesktopFrameWindow;
#endif

/// @file
/// The handler classes applications derive from: paint, mouse, scroll,
/// command, menu, resize and keyboard. Each filters the events it knows,
/// builds the typed event, calls its virtual operation and carries the typed
/// event's result back; every operation's default does nothing and returns
/// false (not handled), except where said.
#pragma once

#include "zor/gui/ievents.h"
#include "zor/gui/ihandler.h"

namespace zor {

class ISubmenu;

class IPaintHandler : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool paintWindow(IPaintEvent& event);
};

class IMouseHandler : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override;
  /// Button down, up, click and double click of buttons 1 to 3.
  virtual bool mouseClicked(IMouseClickEvent& event);
  virtual bool mouseMoved(IMouseEvent& event);
  /// Asked before every mouse move which pointer to show over the window.
  virtual bool mousePointerChange(IMousePointerEvent& event);
};

/// Scroll events reach the scroll bar's owner. When the operation for the
/// event's move type returns false, moveScrollBox is called; its default
/// moves the bar's box to the new position and returns false.
class IScrollHandler : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool lineUp(IScrollEvent& event);
  virtual bool lineDown(IScrollEvent& event);
  virtual bool lineLeft(IScrollEvent& event);
  virtual bool lineRight(IScrollEvent& event);
  virtual bool pageUp(IScrollEvent& event);
  virtual bool pageDown(IScrollEvent& event);
  virtual bool pageLeft(IScrollEvent& event);
  virtual bool pageRight(IScrollEvent& event);
  virtual bool scrollBoxTrack(IScrollEvent& event);
  virtual bool scrollBoxTrackEnd(IScrollEvent& event);
  virtual bool moveScrollBox(IScrollEvent& event);
};

class ICommandHandler : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool command(ICommandEvent& event);
  virtual bool systemCommand(ICommandEvent& event);
};

/// menuShowing is called when a submenu of the frame's menu bar opens, with
/// the submenu to change before it is shown.
class IMenuHandler : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool menuShowing(IMenuEvent& event, ISubmenu& submenu);
};

class IResizeHandler : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool windowResize(IResizeEvent& event);
};

/// key is called for every key press; its default calls virtualKeyPress or
/// characterKeyPress. Unhandled keys go on to the window's owner.
class IKeyboardHandler : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool key(IKeyboardEvent& event);
  virtual bool virtualKeyPress(IKeyboardEvent& event);
  virtual bool characterKeyPress(IKeyboardEvent& event);
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::ICommandHandler;
using zor::IKeyboardHandler;
using zor::IMenuHandler;
using zor::IMouseHandler;
using zor::IPaintHandler;
using zor::IResizeHandler;
using zor::IScrollHandler;
using zor::ISubmenu;
#endif

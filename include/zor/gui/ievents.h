/// @file
/// The typed events of the window layer. Each is built from the IEvent a
/// handler receives and reads its fields from the event's parameters:
///
///   wmCommand / wmSystemCommand  p1 command number; p2 free for the sender
///   wmPaint                      p1 IGraphicContext*; p2 IRectangle* (invalid)
///   mouse buttons, wmMouseMove   p1 x (low 32 bits) and y (high 32 bits) in
///                                the window; p2 keys: 1 Shift, 2 Ctrl, 4 Alt
///   wmMousePointer               p1 id of the window under the pointer;
///                                p2 point as for mouse events; the result is
///                                the pointer to show (set by setMousePointer)
///   wmVScroll / wmHScroll        p1 bar id (low 32 bits), move type (high);
///                                p2 new box position (low), old position (high)
///   wmSize                       p1 old, p2 new size: width low, height high
///   wmMenuShowing                p1 identifier of the submenu's item
///   wmChar                       p1 key (low 32 bits), keys as for mouse
///                                events in the high bits (8 = key up)
///   wmActivate                   p1 1 activated, 0 deactivated
///
/// Values of the same window thread as the event; not kept after dispatch.
#pragma once

#include "zor/gui/ievent.h"
#include "zor/gui/igeometry.h"

namespace zor {

class IGraphicContext;
class IScrollBar;

/// Keys of mouse and keyboard events (parameter 2 of mouse events).
enum IKeyState : unsigned long { ksShift = 1, ksCtrl = 2, ksAlt = 4, ksKeyUp = 8 };

/// Packing helpers shared by the layer and by code that posts such events.

namespace gui {
unsigned long packPoint(const IPoint& point);
IPoint unpackPoint(unsigned long value);
unsigned long packSize(const ISize& size);
ISize unpackSize(unsigned long value);
}  // namespace gui

class ICommandEvent : public IEvent {
 public:
  explicit ICommandEvent(const IEvent& event) : IEvent(event) {}
  unsigned long commandId() const { return parameter1().asUnsignedLong(); }
  bool isSystemCommand() const { return eventId() == wmSystemCommand; }
};

class IPaintEvent : public IEvent {
 public:
  explicit IPaintEvent(const IEvent& event) : IEvent(event) {}
  IGraphicContext& graphicContext() const { return *static_cast<IGraphicContext*>(parameter1().asPointer()); }
  /// The invalid rectangle, in the window's coordinates.
  IRectangle rect() const { return *static_cast<IRectangle*>(parameter2().asPointer()); }
  /// Fills the invalid rectangle with a colour.
  void clearBackground(const class IColor& color) const;
};

class IMouseEvent : public IEvent {
 public:
  explicit IMouseEvent(const IEvent& event) : IEvent(event) {}
  IPoint mousePosition() const { return zor::gui::unpackPoint(parameter1()); }
  bool isShiftKeyDown() const { return (parameter2().asUnsignedLong() & ksShift) != 0; }
  bool isCtrlKeyDown() const { return (parameter2().asUnsignedLong() & ksCtrl) != 0; }
  bool isAltKeyDown() const { return (parameter2().asUnsignedLong() & ksAlt) != 0; }
};

class IMouseClickEvent : public IMouseEvent {
 public:
  enum MouseButton { button1, button2, button3 };
  enum MouseAction { down, up, click, doubleClick };
  explicit IMouseClickEvent(const IEvent& event) : IMouseEvent(event) {}
  MouseButton mouseButton() const;
  MouseAction mouseAction() const;
  static bool isClickEvent(unsigned long eventId);
};

/// The pointer shapes of the system.
class ISystemPointerHandle {
 public:
  enum Identifier { arrow, move, sizeHorizontal, sizeVertical };
  ISystemPointerHandle(Identifier identifier = arrow) : m_identifier(identifier) {}  // NOLINT
  Identifier identifier() const { return m_identifier; }

 private:
  Identifier m_identifier;
};

class IMousePointerEvent : public IEvent {
 public:
  explicit IMousePointerEvent(const IEvent& event) : IEvent(event) {}
  unsigned long windowId() const { return parameter1().asUnsignedLong(); }
  IPoint mousePosition() const { return zor::gui::unpackPoint(parameter2()); }
  IMousePointerEvent& setMousePointer(const ISystemPointerHandle& pointer) {
    setResult(static_cast<unsigned long>(pointer.identifier()) + 1);
    return *this;
  }
  ISystemPointerHandle mousePointer() const;
};

class IScrollEvent : public IEvent {
 public:
  enum ScrollMoveType {
    lineUp,
    lineDown,
    lineLeft,
    lineRight,
    pageUp,
    pageDown,
    pageLeft,
    pageRight,
    scrollBoxTrack,
    scrollBoxTrackEnd
  };
  explicit IScrollEvent(const IEvent& event) : IEvent(event) {}
  ScrollMoveType scrollMoveType() const {
    return static_cast<ScrollMoveType>(parameter1().asUnsignedLong() >> 32);
  }
  unsigned long scrollBarId() const { return parameter1().asUnsignedLong() & 0xffffffffUL; }
  IScrollBar* scrollBarWindow() const;
  bool isVertical() const { return eventId() == wmVScroll; }
  long newScrollBoxPosition() const;
  long oldScrollBoxPosition() const;
  /// How far the window's contents move: old position minus new position
  /// (negative when the box moves right or down).
  long scrollAmount() const { return oldScrollBoxPosition() - newScrollBoxPosition(); }
};

class IResizeEvent : public IEvent {
 public:
  explicit IResizeEvent(const IEvent& event) : IEvent(event) {}
  ISize oldSize() const { return zor::gui::unpackSize(parameter1()); }
  ISize newSize() const { return zor::gui::unpackSize(parameter2()); }
};

class IMenuEvent : public IEvent {
 public:
  explicit IMenuEvent(const IEvent& event) : IEvent(event) {}
  unsigned long menuItemId() const { return parameter1().asUnsignedLong(); }
};

class IKeyboardEvent : public IEvent {
 public:
  /// Keys that are not characters; characters are their Unicode value.
  enum VirtualKey {
    up = 0x10001,
    down,
    left,
    right,
    pageUp,
    pageDown,
    home,
    end,
    enter,
    escape,
    tab,
    backspace,
    deleteKey,
    insert,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    menuKey,  // the context-menu key
    space = 0x20
  };
  explicit IKeyboardEvent(const IEvent& event) : IEvent(event) {}
  int key() const { return static_cast<int>(parameter1().asUnsignedLong() & 0xffffffffUL); }
  bool isVirtual() const { return key() >= up || key() == space; }
  bool isCharacter() const { return key() < up; }
  VirtualKey virtualKey() const { return static_cast<VirtualKey>(key()); }
  int character() const { return isCharacter() ? key() : 0; }
  bool isShiftDown() const { return (parameter1().asUnsignedLong() >> 32 & ksShift) != 0; }
  bool isCtrlDown() const { return (parameter1().asUnsignedLong() >> 32 & ksCtrl) != 0; }
  bool isAltDown() const { return (parameter1().asUnsignedLong() >> 32 & ksAlt) != 0; }
  bool isUpTransition() const { return (parameter1().asUnsignedLong() >> 32 & ksKeyUp) != 0; }
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::ICommandEvent;
using zor::IGraphicContext;
using zor::IKeyboardEvent;
using zor::IKeyState;
using zor::IMenuEvent;
using zor::IMouseClickEvent;
using zor::IMouseEvent;
using zor::IMousePointerEvent;
using zor::IPaintEvent;
using zor::IResizeEvent;
using zor::IScrollBar;
using zor::IScrollEvent;
using zor::ISystemPointerHandle;
using zor::ksAlt;
using zor::ksCtrl;
using zor::ksKeyUp;
using zor::ksShift;
#endif

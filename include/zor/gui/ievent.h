/// @file
/// IEvent: a message delivered to a window, with the platform's message
/// numbers, and the event-data class for its two parameters and its result.
///
/// An event carries the window it is for, its message number and two
/// parameters the size of a pointer (numbers or pointers); a handler may set a
/// result, which sendEvent returns. The typed events of ievents.h read their
/// fields from these parameters, so every event can also be posted.
#pragma once

#include <cstdint>

namespace zor {

class IWindow;

/// Message numbers (the numbers of the platform's window system).
enum IWindowMessage : unsigned long {
  wmCreate = 0x0001,
  wmDestroy = 0x0002,
  wmShow = 0x0005,
  wmMove = 0x0006,
  wmSize = 0x0007,
  wmActivate = 0x000d,
  wmSetFocus = 0x000f,
  wmCommand = 0x0020,
  wmSystemCommand = 0x0021,
  wmPaint = 0x0023,
  wmClose = 0x0029,
  wmQuit = 0x002a,
  wmVScroll = 0x0031,
  wmHScroll = 0x0032,
  wmMenuShowing = 0x0033,
  wmMousePointer = 0x0038,
  wmMouseMove = 0x0070,
  wmButton1Down = 0x0071,
  wmButton1Up = 0x0072,
  wmButton1DoubleClick = 0x0073,
  wmButton2Down = 0x0074,
  wmButton2Up = 0x0075,
  wmButton2DoubleClick = 0x0076,
  wmButton3Down = 0x0077,
  wmButton3Up = 0x0078,
  wmButton3DoubleClick = 0x0079,
  wmChar = 0x007a,
  wmPreviewKey = 0x007b,   // a key, offered to the top-level window before the focus window gets it
  wmContextMenu = 0x007c,  // Shift+F10 or the menu key: p1 point in the window (as mouse events), p2 1
  wmButton1Click = 0x0413,
  wmButton2Click = 0x0416,
  wmButton3Click = 0x0419,
  wmUser = 0x1000  ///< first number free for applications
};

/// System commands (parameter 1 of wmSystemCommand).
enum ISystemCommand : unsigned long {
  scMinimize = 0x8002,
  scMaximize = 0x8003,
  scClose = 0x8004,
  scRestore = 0x8008
};

/// Identifiers of a frame window's own child windows.
enum IFrameControlId : unsigned long {
  fidSystemMenu = 0x8002,
  fidTitleBar = 0x8003,
  fidMinMax = 0x8004,
  fidMenu = 0x8005,
  fidClient = 0x8008
};

/// A parameter or result: a number or a pointer.
class IEventData {
 public:
  IEventData() = default;
  IEventData(unsigned long value) : m_value(value) {}                     // NOLINT: implicit by design
  IEventData(long value) : m_value(static_cast<unsigned long>(value)) {}  // NOLINT
  IEventData(int value) : m_value(static_cast<unsigned long>(static_cast<long>(value))) {}  // NOLINT
  IEventData(unsigned int value) : m_value(value) {}                                        // NOLINT
  IEventData(const void* pointer) : m_value(reinterpret_cast<std::uintptr_t>(pointer)) {}   // NOLINT

  unsigned long asUnsignedLong() const { return m_value; }
  long asLong() const { return static_cast<long>(m_value); }
  void* asPointer() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_value)); }
  /// Low and high 16 bits of the low word, as the platform packed two numbers.
  unsigned short number1() const { return static_cast<unsigned short>(m_value & 0xffff); }
  unsigned short number2() const { return static_cast<unsigned short>((m_value >> 16) & 0xffff); }
  operator unsigned long() const { return m_value; }  // NOLINT

 private:
  unsigned long m_value = 0;
};
using IEventParameter1 = IEventData;
using IEventParameter2 = IEventData;
using IEventResult = IEventData;

class IEvent {
 public:
  IEvent(IWindow* window, unsigned long eventId, const IEventParameter1& parameter1 = IEventData(),
         const IEventParameter2& parameter2 = IEventData())
      : m_window(window), m_eventId(eventId), m_parameter1(parameter1), m_parameter2(parameter2) {}
  IEvent(const IEvent&) = default;
  IEvent& operator=(const IEvent&) = default;
  virtual ~IEvent();

  IWindow* window() const { return m_window; }
  unsigned long eventId() const { return m_eventId; }
  IEventParameter1 parameter1() const { return m_parameter1; }
  IEventParameter2 parameter2() const { return m_parameter2; }
  IEventResult result() const { return m_result; }
  IEvent& setResult(const IEventResult& result) {
    m_result = result;
    return *this;
  }

 private:
  IWindow* m_window;
  unsigned long m_eventId;
  IEventParameter1 m_parameter1;
  IEventParameter2 m_parameter2;
  IEventResult m_result;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::fidClient;
using zor::fidMenu;
using zor::fidMinMax;
using zor::fidSystemMenu;
using zor::fidTitleBar;
using zor::IEvent;
using zor::IEventData;
using zor::IEventParameter1;
using zor::IEventParameter2;
using zor::IEventResult;
using zor::IFrameControlId;
using zor::ISystemCommand;
using zor::IWindow;
using zor::IWindowMessage;
using zor::scClose;
using zor::scMaximize;
using zor::scMinimize;
using zor::scRestore;
using zor::wmActivate;
using zor::wmButton1Click;
using zor::wmButton1DoubleClick;
using zor::wmButton1Down;
using zor::wmButton1Up;
using zor::wmButton2Click;
using zor::wmButton2DoubleClick;
using zor::wmButton2Down;
using zor::wmButton2Up;
using zor::wmButton3Click;
using zor::wmButton3DoubleClick;
using zor::wmButton3Down;
using zor::wmButton3Up;
using zor::wmChar;
using zor::wmClose;
using zor::wmCommand;
using zor::wmContextMenu;
using zor::wmCreate;
using zor::wmDestroy;
using zor::wmHScroll;
using zor::wmMenuShowing;
using zor::wmMouseMove;
using zor::wmMousePointer;
using zor::wmMove;
using zor::wmPaint;
using zor::wmPreviewKey;
using zor::wmQuit;
using zor::wmSetFocus;
using zor::wmShow;
using zor::wmSize;
using zor::wmSystemCommand;
using zor::wmUser;
using zor::wmVScroll;
#endif

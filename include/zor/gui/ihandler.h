/// @file
/// IHandler: the base of every event handler. A handler is attached to one or
/// more windows; a window asks its handlers most-recently-attached first, and
/// the first that returns true has handled the event; an event nobody handles
/// goes to the window's default processing.
///
/// Destroying a handler detaches it from all its windows; destroying a window
/// detaches all its handlers. A disabled handler is skipped. Handlers are used
/// on the thread of the windows they are attached to.
#pragma once

#include <vector>

namespace zor {

class IEvent;
class IWindow;

class IHandler {
 public:
  IHandler() = default;
  IHandler(const IHandler&) = delete;
  IHandler& operator=(const IHandler&) = delete;
  virtual ~IHandler();

  virtual IHandler& handleEventsFor(IWindow* window);
  virtual IHandler& stopHandlingEventsFor(IWindow* window);
  IHandler& enable(bool on = true) {
    m_enabled = on;
    return *this;
  }
  IHandler& disable() { return enable(false); }
  bool isEnabled() const { return m_enabled; }

 protected:
  /// Returns true when the event was handled.
  virtual bool dispatchHandlerEvent(IEvent& event) = 0;

 private:
  friend class IWindow;
  std::vector<IWindow*> m_windows;
  bool m_enabled = true;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IEvent;
using zor::IHandler;
using zor::IWindow;
#endif

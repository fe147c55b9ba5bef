/// @file
/// The three small event and handler pairs ZORUIL adds to the window layer's
/// set: activation (message 13), destruction (message 2) and moves (message
/// 6). Each handler filters its message number, wraps the event and calls its
/// virtual operation, whose result is the dispatch result; other messages are
/// not handled. Handlers run on the thread of the windows they serve.
#pragma once

#include "zor/gui/ievent.h"
#include "zor/gui/ihandler.h"

namespace zor {

class IActivateEvent : public IEvent {
 public:
  explicit IActivateEvent(const IEvent& event) : IEvent(event) {}
  /// Nonzero when the window is being activated, 0 when it is deactivated.
  unsigned long isActivated() const { return parameter1().asUnsignedLong(); }
};

class IDestroyEvent : public IEvent {
 public:
  explicit IDestroyEvent(const IEvent& event) : IEvent(event) {}
};

class IMoveEvent : public IEvent {
 public:
  explicit IMoveEvent(const IEvent& event) : IEvent(event) {}
};

class IActivateHandler : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool windowActivate(IActivateEvent& event);
};

class IDestroyHandler : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool windowDestroy(IDestroyEvent& event);
};

class IMoveHandler : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool windowMove(IMoveEvent& event);
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IActivateEvent;
using zor::IActivateHandler;
using zor::IDestroyEvent;
using zor::IDestroyHandler;
using zor::IMoveEvent;
using zor::IMoveHandler;
#endif

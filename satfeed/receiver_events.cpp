// Receiver events: the application's one handler, set and called outside the lock.
#include "receiver_events.h"

#include <mutex>

namespace satfeed {
namespace {

std::mutex handlerMutex;
SATFEED_EventHandler currentHandler = nullptr;  // guarded by handlerMutex
void* currentContext = nullptr;                 // guarded by handlerMutex

}  // namespace

void setEventHandler(SATFEED_EventHandler handler, void* context) {
  std::lock_guard lock(handlerMutex);
  currentHandler = handler;
  currentContext = context;
}

void emitEvent(int event, const std::string& subject, long long size, const std::string& reason) {
  SATFEED_EventHandler handler;
  void* context;
  {
    // Handler and context are copied together as a matching pair; calling after the lock is
    // released lets a handler call setEventHandler without deadlock.
    std::lock_guard lock(handlerMutex);
    handler = currentHandler;
    context = currentContext;
  }
  if (handler) handler(context, event, subject.c_str(), size, reason.empty() ? nullptr : reason.c_str());
}

}  // namespace satfeed

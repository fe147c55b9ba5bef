// The activation, destruction and move handlers: message filters around
// their virtual operations.
#include "zor/ui/imdievents.h"

namespace zor {

namespace {
// Runs the handler's operation on a typed copy and carries its result back.
template <class Event, class Operation>
bool dispatchTyped(IEvent& event, Operation operation) {
  Event typed(event);
  bool handled = operation(typed);
  event.setResult(typed.result());
  return handled;
}
}  // namespace

bool IActivateHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != wmActivate) return false;
  return dispatchTyped<IActivateEvent>(event, [this](IActivateEvent& e) { return windowActivate(e); });
}

bool IActivateHandler::windowActivate(IActivateEvent&) { return false; }

bool IDestroyHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != wmDestroy) return false;
  return dispatchTyped<IDestroyEvent>(event, [this](IDestroyEvent& e) { return windowDestroy(e); });
}

bool IDestroyHandler::windowDestroy(IDestroyEvent&) { return false; }

bool IMoveHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != wmMove) return false;
  return dispatchTyped<IMoveEvent>(event, [this](IMoveEvent& e) { return windowMove(e); });
}

bool IMoveHandler::windowMove(IMoveEvent&) { return false; }

}  // namespace zor

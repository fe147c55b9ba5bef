// IHandler and the handler classes: filtering by message number and calling
// the typed operations.
#include <algorithm>

#include "zor/gui/iframewindow.h"
#include "zor/gui/ihandlers.h"
#include "zor/gui/imenu.h"
#include "zor/gui/iscrollbar.h"
#include "zor/gui/iwindow.h"

namespace zor {

// Filters window events by their number and hands the matching ones to typed virtual operations.
// IHandler keeps the list of windows it was attached to, so that it can detach itself from them
// when it is destroyed. Each dispatchHandlerEvent() returns false for events it does not deal
// with; for the others deliver() makes the typed event, calls the operation and copies the result
// back. The operations return false by default, so a subclass overrides just those it wants to
// handle.
IHandler::~IHandler() {
  // The loop runs over a copy, so a change to m_windows during a detach cannot invalidate the
  // iteration.
  std::vector<IWindow*> windows = m_windows;
  for (IWindow* window : windows) window->detachHandler(this);
}

IHandler& IHandler::handleEventsFor(IWindow* window) {
  // A null or invalid window is ignored without an error, and the handler is then neither attached
  // nor listed.
  if (window == nullptr || !window->isValid()) return *this;
  window->attachHandler(this);
  m_windows.push_back(window);
  return *this;
}

IHandler& IHandler::stopHandlingEventsFor(IWindow* window) {
  // A window that is not in the list ends the call here, before the pointer is dereferenced.
  auto it = std::find(m_windows.begin(), m_windows.end(), window);
  if (it == m_windows.end()) return *this;
  m_windows.erase(it);
  window->detachHandler(this);
  return *this;
}

namespace {
// Calls a typed operation on a copy of the event and carries the result back.
template <class Typed, class Call>
bool deliver(IEvent& event, Call call) {
  // The operation works on this copy, so a result it sets would be lost without the setResult()
  // below. The result is carried back even when the operation returns false.
  Typed typed(event);
  bool handled = call(typed);
  event.setResult(typed.result());
  return handled;
}
}  // namespace

bool IPaintHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != wmPaint) return false;
  return deliver<IPaintEvent>(event, [this](IPaintEvent& e) { return paintWindow(e); });
}
bool IPaintHandler::paintWindow(IPaintEvent&) { return false; }

bool IMouseHandler::dispatchHandlerEvent(IEvent& event) {
  if (IMouseClickEvent::isClickEvent(event.eventId()))
    return deliver<IMouseClickEvent>(event, [this](IMouseClickEvent& e) { return mouseClicked(e); });
  if (event.eventId() == wmMouseMove)
    return deliver<IMouseEvent>(event, [this](IMouseEvent& e) { return mouseMoved(e); });
  if (event.eventId() == wmMousePointer)
    return deliver<IMousePointerEvent>(event,
                                       [this](IMousePointerEvent& e) { return mousePointerChange(e); });
  return false;
}
bool IMouseHandler::mouseClicked(IMouseClickEvent&) { return false; }
bool IMouseHandler::mouseMoved(IMouseEvent&) { return false; }
bool IMouseHandler::mousePointerChange(IMousePointerEvent&) { return false; }

bool IScrollHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != wmVScroll && event.eventId() != wmHScroll) return false;
  return deliver<IScrollEvent>(event, [this](IScrollEvent& e) {
    bool handled = false;
    // There is no default case: a move type not listed here leaves handled false and goes straight
    // to moveScrollBox().
    switch (e.scrollMoveType()) {
      case IScrollEvent::lineUp:
        handled = lineUp(e);
        break;
      case IScrollEvent::lineDown:
        handled = lineDown(e);
        break;
      case IScrollEvent::lineLeft:
        handled = lineLeft(e);
        break;
      case IScrollEvent::lineRight:
        handled = lineRight(e);
        break;
      case IScrollEvent::pageUp:
        handled = pageUp(e);
        break;
      case IScrollEvent::pageDown:
        handled = pageDown(e);
        break;
      case IScrollEvent::pageLeft:
        handled = pageLeft(e);
        break;
      case IScrollEvent::pageRight:
        handled = pageRight(e);
        break;
      case IScrollEvent::scrollBoxTrack:
        handled = scrollBoxTrack(e);
        break;
      case IScrollEvent::scrollBoxTrackEnd:
        handled = scrollBoxTrackEnd(e);
        break;
    }
    // The || skips moveScrollBox() once an operation has returned true. An override that returns
    // true therefore has to move the scroll box itself, while one that returns false still gets
    // the normal movement.
    return handled || moveScrollBox(e);
  });
}
bool IScrollHandler::lineUp(IScrollEvent&) { return false; }
bool IScrollHandler::lineDown(IScrollEvent&) { return false; }
bool IScrollHandler::lineLeft(IScrollEvent&) { return false; }
bool IScrollHandler::lineRight(IScrollEvent&) { return false; }
bool IScrollHandler::pageUp(IScrollEvent&) { return false; }
bool IScrollHandler::pageDown(IScrollEvent&) { return false; }
bool IScrollHandler::pageLeft(IScrollEvent&) { return false; }
bool IScrollHandler::pageRight(IScrollEvent&) { return false; }
bool IScrollHandler::scrollBoxTrack(IScrollEvent&) { return false; }
bool IScrollHandler::scrollBoxTrackEnd(IScrollEvent&) { return false; }
bool IScrollHandler::moveScrollBox(IScrollEvent& event) {
  // An event without a scroll bar window moves nothing.
  if (IScrollBar* bar = event.scrollBarWindow()) bar->moveScrollBoxTo(event.newScrollBoxPosition());
  // Moving the box does not count as handling, so the event is still reported as unhandled after
  // the bar has moved.
  return false;
}

bool ICommandHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() == wmCommand)
    return deliver<ICommandEvent>(event, [this](ICommandEvent& e) { return command(e); });
  // Both numbers use the same event type but separate operations, so overriding command() does not
  // catch system commands.
  if (event.eventId() == wmSystemCommand)
    return deliver<ICommandEvent>(event, [this](ICommandEvent& e) { return systemCommand(e); });
  return false;
}
bool ICommandHandler::command(ICommandEvent&) { return false; }
bool ICommandHandler::systemCommand(ICommandEvent&) { return false; }

bool IMenuHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != wmMenuShowing) return false;
  // The cast gives null for a window that is not a frame, so such a window, like a frame without a
  // menu bar, ends in the return below.
  auto* frame = dynamic_cast<IFrameWindow*>(event.window());
  IMenuBar* bar = frame ? frame->menuBar() : nullptr;
  if (bar == nullptr) return false;
  unsigned long itemId = event.parameter1().asUnsignedLong();
  // The id has to be known to the menu bar before a submenu is built from it.
  if (bar->findItem(itemId) == nullptr) return false;
  // The submenu lives only until this call returns, so menuShowing() must not keep the reference
  // it gets.
  ISubmenu submenu(*bar, itemId);
  return deliver<IMenuEvent>(event, [this, &submenu](IMenuEvent& e) { return menuShowing(e, submenu); });
}
bool IMenuHandler::menuShowing(IMenuEvent&, ISubmenu&) { return false; }

bool IResizeHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != wmSize) return false;
  return deliver<IResizeEvent>(event, [this](IResizeEvent& e) { return windowResize(e); });
}
bool IResizeHandler::windowResize(IResizeEvent&) { return false; }

bool IKeyboardHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != wmChar) return false;
  return deliver<IKeyboardEvent>(event, [this](IKeyboardEvent& e) { return key(e); });
}
bool IKeyboardHandler::key(IKeyboardEvent& event) {
  // The space key goes to virtualKeyPress() even when the event carries a character, while a
  // letter such as 'a' goes to characterKeyPress(). Overriding key() itself replaces this split,
  // and neither of the two is then called unless the override does so.
  return event.isCharacter() && event.key() != IKeyboardEvent::space ? characterKeyPress(event)
                                                                     : virtualKeyPress(event);
}
bool IKeyboardHandler::virtualKeyPress(IKeyboardEvent&) { return false; }
bool IKeyboardHandler::characterKeyPress(IKeyboardEvent&) { return false; }

}  // namespace zor

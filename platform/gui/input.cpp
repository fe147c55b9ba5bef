// Input routing from top-level windows to the window under the pointer.
#include "input.h"

#include <chrono>
#include <cstdlib>

#include "backend.h"
#include "thread_loop.h"
#include "top_level.h"
#include "zor/gui/ievents.h"
#include "zor/gui/iframewindow.h"
#include "zor/gui/imenu.h"
#include "zor/gui/iwindow.h"

namespace zor::gui::detail {
namespace {
// The limit applies to each axis separately: a press at (10,10) that moves to (12,12) can still
// click, while (13,10) is 3 away and cannot.
constexpr long kClickSlop = 2;
// X has no double-click setting of its own: the common toolkits' default.
constexpr auto kDoubleClickInterval = std::chrono::milliseconds(400);
constexpr long kDoubleClickDistance = 4;

// A number other than 2 or 3 counts as button 1, here and in the three functions below.
unsigned long downMessage(int button) {
  return button == 2 ? wmButton2Down : button == 3 ? wmButton3Down : wmButton1Down;
}
unsigned long upMessage(int button) {
  return button == 2 ? wmButton2Up : button == 3 ? wmButton3Up : wmButton1Up;
}
unsigned long doubleClickMessage(int button) {
  return button == 2 ? wmButton2DoubleClick : button == 3 ? wmButton3DoubleClick : wmButton1DoubleClick;
}
unsigned long clickMessage(int button) {
  return button == 2 ? wmButton2Click : button == 3 ? wmButton3Click : wmButton1Click;
}

// The token is read before the window is touched, because the pointer may belong to an object that
// is gone. A null token counts as not usable, which covers records that were never filled or were
// reset.
bool usable(IWindow* window, const std::shared_ptr<bool>& alive) {
  return window != nullptr && alive && *alive && window->isValid();
}

// The window that gets pointer input at a point of the top-level window.
IWindow* pointerTarget(IWindow* topLevel, TopLevel& data, const IPoint& point) {
  ThreadLoop& loop = topLevel->loop();
  // Capture comes first, then the window that got the press while a button is down, and only then
  // the window under the point. If the pressed window has gone, the point decides again.
  if (loop.capture && loop.capture->isValid()) return loop.capture;
  if (data.buttonsDown != 0 && usable(data.pressTarget, data.pressAlive)) return data.pressTarget;
  return windowAt(topLevel, point);
}

void send(IWindow* target, unsigned long message, const IPoint& topLevelPoint, IWindow* topLevel,
          unsigned long keys) {
  // The local point can lie outside the target, since a capture or a held button keeps the pointer
  // there wherever it goes.
  IPoint local = IWindow::mapPoint(topLevelPoint, topLevel, target);
  IEvent event(target, message, zor::gui::packPoint(local), keys);
  target->loop().dispatchSafely(target, event);
}

void notePointer(IWindow* topLevel, const IPoint& point) {
  ThreadLoop& loop = topLevel->loop();
  // Only the headless backend is told the position. It is mapped to nullptr, the desktop.
  if (backendKind() == BackendKind::headless)
    loop.backend().movePointer(IWindow::mapPoint(point, topLevel, nullptr));
}
}  // namespace

IWindow* windowAt(IWindow* window, const IPoint& point) {
  // The first matching child wins, so the order of children() decides which of two overlapping
  // windows gets the point. A hidden or disabled child is skipped with everything inside it. Each
  // step down makes the point relative to the child: (25,34) in a child at (20,30) becomes (5,4).
  // The starting window itself is not tested, so callers check whether it is enabled.
  for (IWindow* child : window->children()) {
    if (child->isVisible() && child->isEnabled() && child->rect().contains(point))
      return windowAt(child, point - child->position());
  }
  return window;
}

void deliverMouseButton(IWindow* topLevel, const IPoint& point, int button, bool down, unsigned long keys) {
  TopLevel* data = topLevel ? topLevel->topLevelData() : nullptr;
  if (data == nullptr) return;
  notePointer(topLevel, point);
  // A handler may close the top-level window (its close button does), which
  // frees its TopLevel: after every dispatch, look again before using it.
  std::shared_ptr<bool> topAlive = topLevel->aliveToken();
  // The token is tested first, as topLevel may not be dereferenced once it is false.
  auto stillThere = [&] { return *topAlive && topLevel->topLevelData() == data; };
  // Button 1 uses bit value 2 and button 3 uses 8, so both held give 10, and zero means that no
  // button is down.
  unsigned bit = 1U << button;
  // Chosen before a release clears its bit, so that the release still goes to the window that got
  // the press.
  IWindow* target = pointerTarget(topLevel, *data, point);
  if (target == nullptr || !target->isEnabled()) return;
  std::shared_ptr<bool> alive = target->aliveToken();
  if (down) {
    // Only the first button of a chord sets the press target and the start point; later buttons
    // join that press.
    if (data->buttonsDown == 0) {
      data->pressTarget = target;
      data->pressAlive = alive;
      data->pressPoint = point;
      data->movedSincePress = false;
    }
    data->buttonsDown |= bit;
    auto now = std::chrono::steady_clock::now();
    bool second = data->lastClickButton == button && usable(target, data->lastClickAlive) &&
                  target == data->lastClickTarget && now - data->lastClickTime <= kDoubleClickInterval &&
                  std::labs(point.x() - data->lastClickPoint.x()) <= kDoubleClickDistance &&
                  std::labs(point.y() - data->lastClickPoint.y()) <= kDoubleClickDistance;
    // Zero matches no button. Three quick presses of button 1 store 1, 0 and 1, so the second is a
    // double click, the third is not, and a fourth can be one again.
    data->lastClickButton = second ? 0 : button;  // a third press starts again
    data->lastClickTarget = target;
    data->lastClickAlive = alive;
    data->lastClickTime = now;
    data->lastClickPoint = point;
    target->setFocus();
    // The focus change can run handlers that destroy the target.
    if (!usable(target, alive)) return;
    send(target, downMessage(button), point, topLevel, keys);
    if (second && stillThere() && usable(target, alive))
      send(target, doubleClickMessage(button), point, topLevel, keys);
    return;
  }
  if ((data->buttonsDown & bit) == 0) return;  // a release without its press
  data->buttonsDown &= ~bit;
  // Decided now because the press target may be cleared just below, and the up handler may free
  // data.
  bool click = !data->movedSincePress && target == data->pressTarget;
  if (data->buttonsDown == 0) {
    data->pressTarget = nullptr;
    data->pressAlive.reset();
  }
  send(target, upMessage(button), point, topLevel, keys);
  if (!stillThere()) return;
  if (click && usable(target, alive)) send(target, clickMessage(button), point, topLevel, keys);
}

void deliverMouseMove(IWindow* topLevel, const IPoint& point, unsigned long keys) {
  TopLevel* data = topLevel ? topLevel->topLevelData() : nullptr;
  if (data == nullptr) return;
  notePointer(topLevel, point);
  // The flag stays set when the pointer comes back to its start; only a press with no other button
  // down clears it.
  if (data->buttonsDown != 0 && (std::labs(point.x() - data->pressPoint.x()) > kClickSlop ||
                                 std::labs(point.y() - data->pressPoint.y()) > kClickSlop))
    data->movedSincePress = true;
  IWindow* target = pointerTarget(topLevel, *data, point);
  if (target == nullptr || !target->isEnabled()) return;
  std::shared_ptr<bool> alive = target->aliveToken();
  IPoint local = IWindow::mapPoint(point, topLevel, target);
  IEvent pointer(target, wmMousePointer, target->id(), zor::gui::packPoint(local));
  target->loop().dispatchSafely(target, pointer);
  IMousePointerEvent shape(pointer);
  topLevel->loop().backend().setPointerShape(shape.mousePointer().identifier());
  // The pointer query has run handlers, so the target is checked again before the move is sent.
  if (!usable(target, alive)) return;
  send(target, wmMouseMove, point, topLevel, keys);
}

void deliverKey(IWindow* target, int key, unsigned long keys) {
  if (target == nullptr || !target->isValid() || !target->isEnabled()) return;
  std::shared_ptr<bool> alive = target->aliveToken();
  // The menus first, then the top-level window's preview, then the focus.
  auto* frame = dynamic_cast<IFrameWindow*>(target->topLevelWindow());
  if (frame && frame->menuBar() && frame->menuBar()->takeKey(key, keys)) return;
  if (!usable(target, alive)) return;
  // The key takes the low 32 bits and the modifiers the bits above: key 65 with keys 2 gives
  // 0x200000041. The cast to 32 bits keeps a negative key from spreading its sign into the
  // modifiers.
  unsigned long parameter = static_cast<std::uint32_t>(key) | (keys << 32);
  if (frame) {
    IEvent preview(frame, wmPreviewKey, parameter, 0UL);
    frame->loop().dispatchSafely(frame, preview);
    // A nonzero preview result means that the frame has used up the key.
    if (preview.result().asUnsignedLong() != 0 || !usable(target, alive)) return;
  }
  // F10 needs Shift alone, while the menu key also works with Shift held but not with Ctrl or Alt.
  bool shiftOnly = (keys & (ksShift | ksCtrl | ksAlt)) == ksShift;
  if ((key == IKeyboardEvent::f10 && shiftOnly) ||
      (key == IKeyboardEvent::menuKey && (keys & (ksCtrl | ksAlt)) == 0)) {
    // A key has no pointer position, so the middle of the window is used: (100,50) for a window of
    // 200 by 100.
    IPoint centre(target->size().width() / 2, target->size().height() / 2);
    IEvent context(target, wmContextMenu, zor::gui::packPoint(centre), 1UL);
    target->loop().dispatchSafely(target, context);
    return;
  }
  IEvent event(target, wmChar, parameter, 0UL);
  target->loop().dispatchSafely(target, event);
}
}  // namespace zor::gui::detail

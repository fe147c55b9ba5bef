// The typed events: packing of points and sizes, and the fields that need
// more than one parameter.
#include "thread_loop.h"
#include "zor/gui/igraphiccontext.h"
#include "zor/gui/iscrollbar.h"
#include "zor/gui/iwindow.h"

namespace zor {

// Turns the plain numbers an event carries into typed values. Points and sizes travel as two
// signed 32-bit halves of one unsigned long, x or width in the low half, and the scroll positions
// are read from the same kind of halves. Mouse button and action come from the event id alone, so
// the switches here must know each id that differs from their default.
IEvent::~IEvent() = default;

}  // namespace zor

namespace zor::gui {
namespace {
// The step through uint32_t stops a negative low half from filling the upper bits with ones: (-1,
// 2) packs to 0x00000002ffffffff. The shift needs a 64-bit unsigned long.
unsigned long pack(long low, long high) {
  return (static_cast<unsigned long>(static_cast<std::uint32_t>(low))) |
         (static_cast<unsigned long>(static_cast<std::uint32_t>(high)) << 32);
}
// The narrowing to int32_t brings the sign back: 0xffffffff becomes -1.
long low(unsigned long value) { return static_cast<std::int32_t>(value & 0xffffffffUL); }
long high(unsigned long value) { return static_cast<std::int32_t>(value >> 32); }
}  // namespace

unsigned long packPoint(const IPoint& point) { return pack(point.x(), point.y()); }
IPoint unpackPoint(unsigned long value) { return IPoint(low(value), high(value)); }
unsigned long packSize(const ISize& size) { return pack(size.width(), size.height()); }
ISize unpackSize(unsigned long value) { return ISize(low(value), high(value)); }
}  // namespace zor::gui

namespace zor {

void IPaintEvent::clearBackground(const IColor& color) const {
  IGraphicContext& gc = graphicContext();
  // The context is shared with the rest of the paint handling, so its fill colour is put back
  // afterwards.
  IColor previous = gc.fillColor();
  gc.setFillColor(color).fillRectangle(rect());
  gc.setFillColor(previous);
}

// Button 1 is the default, so an id that is no click event also reports button1. isClickEvent
// tells the two apart.
IMouseClickEvent::MouseButton IMouseClickEvent::mouseButton() const {
  switch (eventId()) {
    case wmButton2Down:
    case wmButton2Up:
    case wmButton2Click:
    case wmButton2DoubleClick:
      return button2;
    case wmButton3Down:
    case wmButton3Up:
    case wmButton3Click:
    case wmButton3DoubleClick:
      return button3;
    default:
      return button1;
  }
}

// Whatever is not listed as down, up or double click counts as click, ids outside the mouse clicks
// included.
IMouseClickEvent::MouseAction IMouseClickEvent::mouseAction() const {
  switch (eventId()) {
    case wmButton1Down:
    case wmButton2Down:
    case wmButton3Down:
      return down;
    case wmButton1Up:
    case wmButton2Up:
    case wmButton3Up:
      return up;
    case wmButton1DoubleClick:
    case wmButton2DoubleClick:
    case wmButton3DoubleClick:
      return doubleClick;
    default:
      return click;
  }
}

bool IMouseClickEvent::isClickEvent(unsigned long eventId) {
  switch (eventId) {
    case wmButton1Down:
    case wmButton1Up:
    case wmButton1Click:
    case wmButton1DoubleClick:
    case wmButton2Down:
    case wmButton2Up:
    case wmButton2Click:
    case wmButton2DoubleClick:
    case wmButton3Down:
    case wmButton3Up:
    case wmButton3Click:
    case wmButton3DoubleClick:
      return true;
    default:
      return false;
  }
}

ISystemPointerHandle IMousePointerEvent::mousePointer() const {
  unsigned long value = result().asUnsignedLong();
  // The result holds the identifier plus 1, which leaves 0 free for "no pointer set": 1 stands for
  // identifier 0. Values past sizeVertical give the default handle too.
  if (value == 0 || value > ISystemPointerHandle::sizeVertical + 1UL) return ISystemPointerHandle();
  return ISystemPointerHandle(static_cast<ISystemPointerHandle::Identifier>(value - 1));
}

IScrollBar* IScrollEvent::scrollBarWindow() const {
  IWindow* owner = window();
  if (owner == nullptr) return nullptr;
  // The id may belong to another kind of window; the cast then gives null, so callers must test
  // the result.
  return dynamic_cast<IScrollBar*>(owner->loop().findOwnedWindow(owner, scrollBarId()));
}

long IScrollEvent::newScrollBoxPosition() const {
  return static_cast<std::int32_t>(parameter2().asUnsignedLong() & 0xffffffffUL);
}

long IScrollEvent::oldScrollBoxPosition() const {
  return static_cast<std::int32_t>(parameter2().asUnsignedLong() >> 32);
}

}  // namespace zor

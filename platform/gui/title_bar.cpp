// TitleBar: title text, frame buttons and moving by dragging.
#include "title_bar.h"

#include <algorithm>
#include <string>

#include "backend.h"
#include "thread_loop.h"
#include "zor/gui/iframewindow.h"
#include "zor/gui/igraphiccontext.h"

namespace zor::gui::detail {
// Draws a frame's title bar and turns mouse events on it into frame commands or moves. buttonRect
// alone holds the button layout: buttonAt tests points against it and paint draws from it, so the
// two agree. defaultProcedure handles a press by storing either the pressed button's command or
// the start of a drag; later moves and the release read that state. A command goes to the frame as
// wmSystemCommand on release. The frame is both parent and owner, so keys left over here are
// forwarded to it by IWindow::defaultProcedure.
TitleBar::TitleBar(IFrameWindow* frame) : IWindow(fidTitleBar, frame, frame), m_frame(frame) {}

// Buttons from the right: close, maximise/restore, minimise, as the style has them.
IRectangle TitleBar::buttonRect(unsigned long command) const {
  // Buttons are squares with a margin of 2. In a bar of 200 by 24 the side is 20, so close spans x
  // 178 to 198, maximise 156 to 176 and minimise 134 to 154.
  long side = size().height() - 4;
  long right = size().width() - 2;
  unsigned long style = m_frame->style();
  auto next = [&](bool present, unsigned long which) -> IRectangle {
    // A button the style lacks takes no room, so the next one moves right into its place.
    if (!present) return IRectangle();
    IRectangle r(right - side, 2, right, 2 + side);
    right -= side + 2;
    return which == command ? r : IRectangle();
  };
  IRectangle found;
  // Each call shifts right for the one after it, so all three must run in this order even when
  // only one button is asked for.
  found |= next(style & IFrameWindow::systemMenu.asUnsignedLong(), scClose);
  found |= next(style & IFrameWindow::maximizeButton.asUnsignedLong(),
                m_frame->isMaximized() ? scRestore : scMaximize);
  found |= next(style & IFrameWindow::minimizeButton.asUnsignedLong(), scMinimize);
  return found;
}

std::string TitleBar::fitted(const char* text, long width) const {
  std::string title = text;
  IFont f = font();
  if (f.textWidth(title.c_str()) <= width) return title;
  const std::string ellipsis = "…";
  while (!title.empty()) {
    do title.pop_back();  // whole UTF-8 characters
    while (!title.empty() && (static_cast<unsigned char>(title.back()) & 0xC0) == 0x80);
    if (!title.empty() && (static_cast<unsigned char>(title.back()) & 0xC0) == 0xC0) title.pop_back();
    // The width is measured with the ellipsis included, so what is returned fits as drawn.
    if (f.textWidth((title + ellipsis).c_str()) <= width) return title + ellipsis;
  }
  // When even the ellipsis is too wide, the result is empty rather than text running over the
  // buttons.
  return f.textWidth(ellipsis.c_str()) <= width ? ellipsis : std::string();
}

unsigned long TitleBar::buttonAt(const IPoint& point) const {
  // scMaximize and scRestore share one place; isMaximized decides which of them has a rectangle,
  // and the other gets an empty one.
  for (unsigned long command : {scClose, scMaximize, scRestore, scMinimize})
    if (buttonRect(command).contains(point)) return command;
  return 0;
}

bool TitleBar::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case wmPaint:
      paint(IPaintEvent(event).graphicContext());
      return true;
    case wmButton1Down: {
      IPoint p = IMouseEvent(event).mousePosition();
      m_pressed = buttonAt(p);
      if (m_pressed == 0 && !m_frame->isMaximized()) {
        auto* data = m_frame->topLevelData();
        // Once the backend takes over the drag, m_dragging stays false and the wmMouseMove branch
        // leaves the frame alone.
        if (data && loop().backend().beginWindowDrag(*data, 0)) return true;  // the window manager moves it
        m_dragging = true;
        // Kept in desktop coordinates, because the bar moves along with the frame and its own
        // coordinates would shift under the pointer.
        m_anchor = IWindow::mapPoint(p, this, nullptr);
        m_start = m_frame->position();
      }
      return true;
    }
    case wmMouseMove:
      if (m_dragging) {
        IPoint now = IWindow::mapPoint(IMouseEvent(event).mousePosition(), this, nullptr);
        // Counted from the start of the drag, so errors do not add up: frame at (100, 50), press
        // at (300, 60), pointer now at (320, 55) gives (120, 45).
        m_frame->moveTo(m_start + (now - m_anchor));
      }
      return true;
    case wmButton1Up: {
      m_dragging = false;
      unsigned long pressed = m_pressed;
      // Cleared before the command is sent, as the command may destroy the frame and this bar; no
      // member is read after that.
      m_pressed = 0;
      // Releasing the mouse away from the pressed button cancels the command.
      if (pressed != 0 && buttonAt(IMouseEvent(event).mousePosition()) == pressed)
        m_frame->sendEvent(wmSystemCommand, pressed);
      return true;
    }
    default:
      return IWindow::defaultProcedure(event);
  }
}

void TitleBar::paint(IGraphicContext& gc) {
  bool active = m_frame->isActiveFrame();
  IRectangle all(IPoint(), size());
  gc.setFillColor(active ? IColor::darkBlue : IColor::paleGray).fillRectangle(all);
  gc.setPenColor(IColor::darkGray).drawLine(IPoint(0, 0), IPoint(all.right() - 1, 0));
  gc.setFont(font()).setPenColor(active ? IColor::white : IColor::black);
  gc.setTextAlignment(IGraphicContext::alignCenter, IGraphicContext::alignHalf);
  // Centred in the room left of the buttons; a title too long for it is
  // cut at a character and ends in an ellipsis.
  long room = all.width() - 4;
  // With the three buttons of a 200 wide, 24 high bar, room drops from 196 to 134 - 4 = 130, so
  // the title may take 126 and is centred at x = 67.
  for (unsigned long command : {scClose, scMaximize, scRestore, scMinimize}) {
    IRectangle r = buttonRect(command);
    if (!r.isEmpty()) room = std::min(room, r.left() - 4);
  }
  std::string title = fitted(m_frame->displayTitle().c_str(), std::max(0L, room - 4));
  gc.drawString(title.c_str(), IPoint(2 + std::max(0L, room) / 2, all.height() / 2));
  for (unsigned long command : {scClose, scMaximize, scRestore, scMinimize}) {
    IRectangle r = buttonRect(command);
    if (r.isEmpty()) continue;
    gc.setFillColor(IColor::paleGray).fillRectangle(r);
    // The draw operation stays set, so it also governs the drawRectangle calls for the symbols
    // below.
    gc.setPenColor(IColor::black).setDrawOperation(IGraphicContext::frame).drawRectangle(r);
    IRectangle g = IRectangle(r).shrinkBy(IPoint(4, 4));
    if (command == scClose) {
      // right and top lie just past the last pixel, hence the - 1 at the line ends.
      gc.drawLine(g.bottomLeft(), IPoint(g.right() - 1, g.top() - 1));
      gc.drawLine(IPoint(g.left(), g.top() - 1), IPoint(g.right() - 1, g.bottom()));
    } else if (command == scMinimize) {
      gc.drawLine(g.bottomLeft(), IPoint(g.right() - 1, g.bottom()));
    } else if (command == scMaximize) {
      gc.drawRectangle(g);
    } else {
      // Two overlapping outlines, the second shifted by 2 both ways, stand for restore.
      gc.drawRectangle(IRectangle(g.left(), g.bottom(), g.right() - 2, g.top() - 2));
      gc.drawRectangle(IRectangle(g.left() + 2, g.bottom() + 2, g.right(), g.top()));
    }
  }
}
}  // namespace zor::gui::detail

// IPushButton: painting and the command on a click.
#include "zor/gui/ipushbutton.h"

#include "zor/gui/igraphiccontext.h"

namespace zor {

// Draws a framed button with centred text and turns a click into a wmCommand event carrying the
// button's id, with other events left to IWindow.
IPushButton::IPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                         const char* text)
    : IWindow(id, parent, owner, rect) {
  IWindow::setText(text);
}

bool IPushButton::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case wmPaint: {
      IGraphicContext& gc = IPaintEvent(event).graphicContext();
      IRectangle all(IPoint(), size());
      gc.setFillColor(IColor::paleGray).fillRectangle(all);
      gc.setPenColor(IColor::black).setDrawOperation(IGraphicContext::frame).drawRectangle(all);
      gc.setPenColor(isEnabled() ? IColor::black : IColor::darkGray);
      gc.setFont(font()).setTextAlignment(IGraphicContext::alignCenter, IGraphicContext::alignHalf);
      gc.drawString(text(), IPoint(all.width() / 2, all.height() / 2));
      return true;
    }
    case wmButton1Click:
      // The owner takes precedence over the parent, and with neither the click has no effect.
      // Posting lets the click finish before the command is handled.
      if (IWindow* target = owner() ? owner() : parent()) target->postEvent(wmCommand, id());
      return true;
    default:
      return IWindow::defaultProcedure(event);
  }
}

}  // namespace zor

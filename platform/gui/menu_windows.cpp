// The menu bar window and the submenu popup: layout, drawing and clicks.
#include "menu_windows.h"

#include <algorithm>

#include "zor/gui/iframewindow.h"
#include "zor/gui/igraphiccontext.h"

namespace zor::gui::detail {
namespace {
// Added on both sides of the text, so a bar item is 16 pixels wider than its text.
constexpr long kBarPadding = 8;
constexpr long kItemHeight = 18;
constexpr long kSeparatorHeight = 7;
constexpr long kPopupPadding = 12;
}  // namespace

// The frame serves as both parent and owner. The bar is only pointed to and is read again at each
// layout, paint and click, so it must stay alive as long as this window handles events.
MenuBarWindow::MenuBarWindow(IFrameWindow* frame, IMenuBar* bar) : IWindow(fidMenu, frame, frame), m_bar(bar) {}

// Walks the items from the left, adding up widths, because no positions are stored. With text
// widths of 30 and 40, the first item spans x 2 to 48 and the second 48 to 104. The first item
// with a matching id wins, so ids must be unique on the bar.
IRectangle MenuBarWindow::itemRect(unsigned long itemId) const {
  long x = 2;
  for (const MenuItem& item : m_bar->barItems()) {
    long width = font().textWidth(item.text.c_str()) + 2 * kBarPadding;
    if (item.id == itemId) return IRectangle(x, 0, x + width, size().height());
    x += width;
  }
  return IRectangle();
}

bool MenuBarWindow::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case wmPaint: {
      IPaintEvent paint(event);
      IGraphicContext& gc = paint.graphicContext();
      gc.setFillColor(IColor::paleGray).fillRectangle(IRectangle(IPoint(), size()));
      // The origin is the bottom left corner, so y 0 puts this line along the lower edge of the
      // bar.
      gc.setPenColor(IColor::darkGray).drawLine(IPoint(0, 0), IPoint(size().width() - 1, 0));
      gc.setFont(font()).setPenColor(IColor::black);
      gc.setTextAlignment(IGraphicContext::alignLeft, IGraphicContext::alignHalf);
      for (const MenuItem& item : m_bar->barItems()) {
        IRectangle r = itemRect(item.id);
        gc.drawString(item.text.c_str(), IPoint(r.left() + kBarPadding, r.height() / 2));
      }
      return true;
    }
    case wmButton1Down: {
      IPoint p = IMouseEvent(event).mousePosition();
      for (const MenuItem& item : m_bar->barItems()) {
        if (item.separator || !itemRect(item.id).contains(p)) continue;
        // An item with a submenu only opens it; any other item posts its id as a command, which
        // the frame handles after this click has returned.
        if (item.hasSubmenu) m_bar->openSubmenu(item.id);
        else m_bar->frame()->postEvent(wmCommand, item.id);
        return true;
      }
      return true;
    }
    default:
      return IWindow::defaultProcedure(event);
  }
}

// Measures the items to size itself, then hangs down from topLeft. Three items and a separator
// need 4 + 3 * 18 + 7 = 65 pixels, so a top at y 300 gives a bottom at y 235. An unknown submenu
// id leaves the 60 by 4 minimum.
MenuPopup::MenuPopup(IWindow* topLevel, IMenuBar* bar, unsigned long submenuId, const IPoint& topLeft)
    : IWindow(0, topLevel, bar->frame()), m_bar(bar), m_submenuId(submenuId) {
  long width = 60;
  // Two pixels of margin above and two below the rows; itemRect() starts from the upper one.
  long height = 4;
  if (const std::vector<MenuItem>* list = items()) {
    for (const MenuItem& item : *list) {
      width = std::max(width, font().textWidth(item.text.c_str()) + 2 * kPopupPadding);
      height += item.separator ? kSeparatorHeight : kItemHeight;
    }
  }
  setBackgroundColor(IColor::white);
  moveSizeTo(IRectangle(topLeft.x(), topLeft.y() - height, topLeft.x() + width, topLeft.y()));
  capturePointer(true);
}

// Looks the submenu up on each call instead of keeping a pointer, so a changed menu is picked up;
// null when the id is gone.
const std::vector<MenuItem>* MenuPopup::items() const {
  MenuItem* item = m_bar->findItem(m_submenuId);
  return item ? &item->submenu : nullptr;
}

IRectangle MenuPopup::itemRect(unsigned long itemId) const {
  const std::vector<MenuItem>* list = items();
  if (list == nullptr) return IRectangle();
  // Rows are stacked downwards from the top edge, since y grows upwards. In a popup 65 high the
  // first item spans y 45 to 63.
  long top = size().height() - 2;
  for (const MenuItem& item : *list) {
    long height = item.separator ? kSeparatorHeight : kItemHeight;
    if (item.id == itemId) return IRectangle(2, top - height, size().width() - 2, top);
    top -= height;
  }
  return IRectangle();
}

bool MenuPopup::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case wmPaint: {
      IGraphicContext& gc = IPaintEvent(event).graphicContext();
      IRectangle all(IPoint(), size());
      gc.setFillColor(IColor::white).fillRectangle(all);
      gc.setPenColor(IColor::black).setDrawOperation(IGraphicContext::frame).drawRectangle(all);
      gc.setFont(font()).setTextAlignment(IGraphicContext::alignLeft, IGraphicContext::alignHalf);
      if (const std::vector<MenuItem>* list = items()) {
        for (const MenuItem& item : *list) {
          IRectangle r = itemRect(item.id);
          if (item.separator) {
            long y = r.bottom() + r.height() / 2;
            gc.setPenColor(IColor::darkGray).drawLine(IPoint(r.left() + 2, y), IPoint(r.right() - 3, y));
          } else {
            gc.setPenColor(IColor::black).drawString(item.text.c_str(), IPoint(r.left() + kPopupPadding - 2, r.bottom() + r.height() / 2));
          }
        }
      }
      return true;
    }
    case wmButton1Down:
    case wmButton2Down: {
      IPoint p = IMouseEvent(event).mousePosition();
      // Zero means that nothing was hit, as on a separator, the margin or a point outside the
      // popup. The popup then closes without a command.
      unsigned long chosen = 0;
      if (const std::vector<MenuItem>* list = items())
        for (const MenuItem& item : *list)
          if (!item.separator && itemRect(item.id).contains(p)) chosen = item.id;
      IMenuBar* bar = m_bar;
      IFrameWindow* frame = bar->frame();
      bar->closeSubmenu();  // destroys this window; it is deleted after the event
      if (chosen != 0) frame->postEvent(wmCommand, chosen);
      return true;
    }
    default:
      return IWindow::defaultProcedure(event);
  }
}
}  // namespace zor::gui::detail

// IPopupMenu: the pop-up window's layout, drawing and clicks.
#include "zor/gui/ipopupmenu.h"

#include <algorithm>

#include "zor/gui/igraphiccontext.h"
#include "zor/gui/iwindow.h"
#include "zor/iexception.h"

namespace zor::gui::detail {
namespace {
// Lays out, draws and runs a pop-up menu as one captured child of the owner's top-level window.
// IPopupMenu keeps the items and the owner; the window reads them through a reference, so drawing
// and hit testing share itemRect. show sizes the window from wantedSize and clamps it into the
// top-level window. A press finds its item, closes the menu and then posts wmCommand to the owner.
// Raw window pointers are paired with alive tokens, which must be tested before the pointer is
// used.
constexpr long kItemHeight = 18;
constexpr long kSeparatorHeight = 7;
constexpr long kPadding = 12;
}  // namespace

class PopupMenuWindow : public IWindow {
 public:
  PopupMenuWindow(IWindow* topLevel, IPopupMenu& menu) : IWindow(0, topLevel, menu.m_owner), m_menu(menu) {
    setBackgroundColor(IColor::white);
  }
  ISize wantedSize() const {
    // The extra 4 pixels of height are the 2 above and 2 below the items that itemRect leaves
    // free. Two items around a separator need 4 + 18 + 7 + 18 = 47.
    long width = 60;
    long height = 4;
    for (const MenuItem& item : m_menu.m_items) {
      width = std::max(width, font().textWidth(item.text.c_str()) + 2 * kPadding);
      height += item.separator ? kSeparatorHeight : kItemHeight;
    }
    return ISize(width, height);
  }
  IRectangle itemRect(unsigned long itemId) const {
    // The origin is at the bottom left, so the walk goes down from the top edge. At height 47 the
    // first 18-pixel item spans y 27 to 45 and a separator after it 20 to 27. An unknown id gives
    // an empty rectangle.
    long top = size().height() - 2;
    for (const MenuItem& item : m_menu.m_items) {
      long height = item.separator ? kSeparatorHeight : kItemHeight;
      if (item.id == itemId) return IRectangle(2, top - height, size().width() - 2, top);
      top -= height;
    }
    return IRectangle();
  }

 protected:
  bool defaultProcedure(IEvent& event) override {
    switch (event.eventId()) {
      case wmPaint: {
        IGraphicContext& gc = IPaintEvent(event).graphicContext();
        IRectangle all(IPoint(), size());
        gc.setFillColor(IColor::white).fillRectangle(all);
        gc.setPenColor(IColor::black).setDrawOperation(IGraphicContext::frame).drawRectangle(all);
        gc.setFont(font()).setTextAlignment(IGraphicContext::alignLeft, IGraphicContext::alignHalf);
        for (const MenuItem& item : m_menu.m_items) {
          IRectangle r = itemRect(item.id);
          long y = r.bottom() + r.height() / 2;
          if (item.separator)
            gc.setPenColor(IColor::darkGray).drawLine(IPoint(r.left() + 2, y), IPoint(r.right() - 3, y));
          else
            gc.setPenColor(IColor::black).drawString(item.text.c_str(), IPoint(r.left() + kPadding - 2, y));
        }
        return true;
      }
      case wmButton1Down:
      case wmButton2Down: {
        IPoint p = IMouseEvent(event).mousePosition();
        unsigned long chosen = 0;
        for (const MenuItem& item : m_menu.m_items)
          if (!item.separator && itemRect(item.id).contains(p)) chosen = item.id;
        // The item is found and the menu reference copied before close, because close destroys
        // this window.
        IPopupMenu& menu = m_menu;
        menu.close();  // destroys this window; it is deleted after the event
        if (chosen != 0 && *menu.m_ownerAlive && menu.m_owner->isValid())
          menu.m_owner->postEvent(wmCommand, chosen);
        return true;
      }
      default:
        return IWindow::defaultProcedure(event);
    }
  }

 private:
  IPopupMenu& m_menu;
};
}  // namespace zor::gui::detail

namespace zor {

using zor::gui::detail::PopupMenuWindow;

IPopupMenu::IPopupMenu(IWindow* owner) : m_owner(owner) {
  if (owner == nullptr) throw IException("IPopupMenu: no owner window");
  m_ownerAlive = owner->aliveToken();
}

IPopupMenu::~IPopupMenu() { close(); }

bool IPopupMenu::isShown() const { return m_window != nullptr && *m_windowAlive && m_window->isValid(); }

// The point is in the owner's coordinates and becomes the menu's upper-left corner.
void IPopupMenu::show(const IPoint& at) {
  close();
  if (!*m_ownerAlive || !m_owner->isValid()) return;
  IWindow* top = m_owner->topLevelWindow();
  auto* window = new PopupMenuWindow(top, *this);
  window->setAutoDeleteObject();
  ISize wanted = window->wantedSize();
  ISize room = top->size();
  IPoint corner = IWindow::mapPoint(at, m_owner, top);
  // In a room 300 wide, a menu 100 wide asked for at x 250 moves to 200. One wider than the room
  // starts at 0, and one that is too tall keeps its top edge in view.
  long left = std::max(0L, std::min(corner.x(), room.width() - wanted.width()));
  long upper = std::min(room.height(), std::max(corner.y(), wanted.height()));
  window->moveSizeTo(IRectangle(left, upper - wanted.height(), left + wanted.width(), upper));
  window->capturePointer(true);
  m_window = window;
  m_windowAlive = window->aliveToken();
}

void IPopupMenu::close() {
  PopupMenuWindow* window = m_window;
  // Cleared first, so a nested close finds nothing left to do.
  m_window = nullptr;
  if (window == nullptr || !*m_windowAlive) return;
  if (window->isValid())
    window->destroy();  // deleted by the loop afterwards
  else
    delete window;
}

IRectangle IPopupMenu::itemRect(unsigned long itemId) const {
  if (!isShown()) return IRectangle();
  IRectangle r = m_window->itemRect(itemId);
  if (r.isEmpty()) return r;
  return r.movedTo(IWindow::mapPoint(r.bottomLeft(), m_window, m_owner));
}

void IPopupMenu::changed() {
  if (isShown()) m_window->refresh();
}

}  // namespace zor

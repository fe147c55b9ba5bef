// The menu bar window and the submenu popups: layout, drawing, hover and clicks.
#include "menu_windows.h"

#include <algorithm>

#include "zor/gui/iframewindow.h"
#include "zor/gui/igraphiccontext.h"

namespace zor::gui::detail {
namespace {
constexpr long kBarPadding = 8;
constexpr long kItemHeight = 18;
constexpr long kSeparatorHeight = 7;
constexpr long kPopupPadding = 12;
// Added once to the popup's width as soon as one item has a submenu, so the arrow stays clear of
// the texts.
constexpr long kArrowRoom = 14;  // right of an item with a submenu

// Both layout and itemRect use this, so the popup's size and the places of its items agree.
long heightOf(const MenuItem& item) { return item.separator ? kSeparatorHeight : kItemHeight; }

void drawArrow(IGraphicContext& gc, const IRectangle& r) {
  // With a right edge at 100 the arrow runs from 90 to 94. It is filled with the current fill
  // colour, which the caller has to set.
  long x = r.right() - 10;
  long y = r.bottom() + r.height() / 2;
  IPoint points[] = {IPoint(x, y - 4), IPoint(x, y + 4), IPoint(x + 4, y)};
  gc.setDrawOperation(IGraphicContext::fill).drawPolygon(points, 3);
}
}  // namespace

MenuBarWindow::MenuBarWindow(IFrameWindow* frame, IMenuBar* bar)
    : IWindow(fidMenu, frame, frame), m_bar(bar) {}

IRectangle MenuBarWindow::itemRect(unsigned long itemId) const {
  // Positions are worked out anew at each call, from left to right. Texts 24 and 30 wide give
  // items from 2 to 42 and from 42 to 88, as each gets 8 on both sides. An unknown identifier
  // gives an empty rectangle.
  long x = 2;
  for (const MenuItem& item : m_bar->barItems()) {
    long width = font().textWidth(item.text.c_str()) + 2 * kBarPadding;
    if (item.id == itemId) return IRectangle(x, 0, x + width, size().height());
    x += width;
  }
  return IRectangle();
}

// Zero means no item: a point on a separator or past the last item.
unsigned long MenuBarWindow::itemAt(const IPoint& point) const {
  for (const MenuItem& item : m_bar->barItems())
    if (!item.separator && itemRect(item.id).contains(point)) return item.id;
  return 0;
}

bool MenuBarWindow::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case wmPaint: {
      IPaintEvent paint(event);
      IGraphicContext& gc = paint.graphicContext();
      gc.setFillColor(IColor::paleGray).fillRectangle(IRectangle(IPoint(), size()));
      gc.setPenColor(IColor::darkGray).drawLine(IPoint(0, 0), IPoint(size().width() - 1, 0));
      gc.setFont(font());
      gc.setTextAlignment(IGraphicContext::alignLeft, IGraphicContext::alignHalf);
      unsigned long open = m_bar->openBarItem();
      for (const MenuItem& item : m_bar->barItems()) {
        IRectangle r = itemRect(item.id);
        bool hot = item.id == open;
        // Starts at 1 so that the line along the bottom edge stays visible beside the highlight.
        if (hot) gc.setFillColor(IColor::darkBlue).fillRectangle(IRectangle(r.left(), 1, r.right(), r.top()));
        gc.setPenColor(hot ? IColor::white : IColor::black);
        gc.drawString(item.text.c_str(), IPoint(r.left() + kBarPadding, r.height() / 2));
      }
      return true;
    }
    case wmButton1Down: {
      unsigned long id = itemAt(IMouseEvent(event).mousePosition());
      // Reached while no popup holds the pointer; with a menu open, presses on the bar arrive
      // through pointerAt instead.
      if (id != 0) m_bar->activate(id);
      return true;
    }
    default:
      return IWindow::defaultProcedure(event);
  }
}

MenuPopup::MenuPopup(IWindow* topLevel, IMenuBar* bar, unsigned long submenuId, const IPoint& corner,
                     const IRectangle& avoid)
    : IWindow(0, topLevel, bar->frame()), m_bar(bar), m_submenuId(submenuId) {
  // layout finds the items through m_submenuId, so the identifier has to be set before it runs.
  // The pointer is captured last, once the popup has its size and place.
  setBackgroundColor(IColor::white);
  layout(corner, avoid);
  capturePointer(true);
}

const std::vector<MenuItem>* MenuPopup::items() const {
  // Looked up at each use, so the popup follows changes to the menu. It is null once the item has
  // been deleted, and callers must allow for that.
  MenuItem* item = m_bar->findItem(m_submenuId);
  return item ? &item->submenu : nullptr;
}

void MenuPopup::layout(const IPoint& corner, const IRectangle& avoid) {
  ISize room = parent()->size();
  const std::vector<MenuItem>* list = items();
  // The least width, which also applies to an empty submenu.
  long width = 60;
  long total = 0;
  bool arrows = false;
  if (list) {
    for (const MenuItem& item : *list) {
      width = std::max(width, font().textWidth(item.text.c_str()) + 2 * kPopupPadding);
      total += heightOf(item);
      arrows = arrows || item.hasSubmenu;
    }
  }
  if (arrows) width += kArrowRoom;
  m_columnWidth = width;
  // Columns of whole items when one column would not fit the window.
  long usable = std::max(kItemHeight, room.height() - 4);
  long columns = 1;
  long columnHeight = total;
  if (total > usable && list) {
    // Counts every row at full item height. With 30 items of 18 in a window 200 high, 196 is
    // usable, which gives 10 rows, 3 columns and a column height of 180. Separators are lower, so
    // they can only make a column shorter.
    long rows = std::max(1L, usable / kItemHeight);
    m_rowsPerColumn = rows;
    columns = (static_cast<long>(list->size()) + rows - 1) / rows;
    columnHeight = 0;
    for (long c = 0; c < columns; ++c) {
      long h = 0;
      for (long k = c * rows; k < std::min<long>((c + 1) * rows, static_cast<long>(list->size())); ++k)
        h += heightOf((*list)[static_cast<std::size_t>(k)]);
      // The tallest column sets the height, since separators make the columns differ.
      columnHeight = std::max(columnHeight, h);
    }
  } else {
    // One column holds the whole list, so itemRect never starts a second one. The minimum of 1
    // covers an empty list.
    m_rowsPerColumn = list ? std::max<long>(1, static_cast<long>(list->size())) : 1;
  }
  long w = columns * width;
  // Two above and two below the items, matching the offset of 2 in itemRect.
  long h = columnHeight + 4;
  long left = corner.x();
  // With no room on the right, a nested popup goes to the left of its parent and overlaps it by 2:
  // a parent at 250 and a width of 100 give 152. A bar menu is moved back to the window's right
  // edge.
  if (left + w > room.width()) left = avoid.isEmpty() ? room.width() - w : avoid.left() - w + 2;
  // The left edge wins when the popup is wider than the window.
  left = std::max(0L, std::min(left, room.width() - w));
  // Raises the popup until its bottom is at 0 or above: a corner at 100 with a height of 184 gives
  // a top of 184. The window's own height remains the upper limit.
  long top = std::min(room.height(), std::max(corner.y(), h));
  moveSizeTo(IRectangle(left, top - h, left + w, top));
}

IRectangle MenuPopup::itemRect(unsigned long itemId) const {
  const std::vector<MenuItem>* list = items();
  if (list == nullptr) return IRectangle();
  long top = size().height() - 2;
  long column = 0;
  long row = 0;
  for (const MenuItem& item : *list) {
    // Follows the same column rule as layout; each new column starts again at the top.
    if (row == m_rowsPerColumn) {
      ++column;
      row = 0;
      top = size().height() - 2;
    }
    long left = 2 + column * m_columnWidth;
    // With columns 60 wide, the first runs from 2 to 58 and the second from 62 to 118.
    long right = column == 0 && m_rowsPerColumn >= static_cast<long>(list->size()) ? size().width() - 2
                                                                                   : left + m_columnWidth - 4;
    if (item.id == itemId) return IRectangle(left, top - heightOf(item), right, top);
    top -= heightOf(item);
    ++row;
  }
  return IRectangle();
}

unsigned long MenuPopup::itemAt(const IPoint& point) const {
  if (const std::vector<MenuItem>* list = items())
    for (const MenuItem& item : *list)
      if (!item.separator && itemRect(item.id).contains(point)) return item.id;
  return 0;
}

void MenuPopup::setHotItem(unsigned long itemId) {
  // Pointer moves call this again and again, so an unchanged item must not cause a repaint. Zero
  // clears the highlight.
  if (itemId == m_hot) return;
  m_hot = itemId;
  refresh();
}

unsigned long MenuPopup::neighbour(int direction) const {
  const std::vector<MenuItem>* list = items();
  if (list == nullptr || list->empty()) return 0;
  auto n = static_cast<long>(list->size());
  long at = -1;
  for (long k = 0; k < n; ++k)
    if ((*list)[static_cast<std::size_t>(k)].id == m_hot) at = k;
  // With no hot item the search starts just outside the list: in a list of four, down begins at
  // index 0 and up at index 3.
  if (at < 0) at = direction > 0 ? -1 : n;
  // The last of the n steps comes back to the starting item, so a lone selectable item is its own
  // neighbour. A list of separators gives 0.
  for (long step = 1; step <= n; ++step) {
    long k = ((at + direction * step) % n + n) % n;
    if (!(*list)[static_cast<std::size_t>(k)].separator) return (*list)[static_cast<std::size_t>(k)].id;
  }
  return 0;
}

bool MenuPopup::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case wmPaint: {
      IGraphicContext& gc = IPaintEvent(event).graphicContext();
      IRectangle all(IPoint(), size());
      gc.setFillColor(IColor::white).fillRectangle(all);
      gc.setPenColor(IColor::black).setDrawOperation(IGraphicContext::frame).drawRectangle(all);
      gc.setFont(font()).setTextAlignment(IGraphicContext::alignLeft, IGraphicContext::alignHalf);
      // Without a list, because the item was deleted, only the background and the border are
      // drawn.
      if (const std::vector<MenuItem>* list = items()) {
        for (const MenuItem& item : *list) {
          IRectangle r = itemRect(item.id);
          if (item.separator) {
            long y = r.bottom() + r.height() / 2;
            gc.setPenColor(IColor::darkGray).drawLine(IPoint(r.left() + 2, y), IPoint(r.right() - 3, y));
            continue;
          }
          bool hot = item.id == m_hot;
          if (hot) gc.setFillColor(IColor::darkBlue).fillRectangle(r);
          // The fill colour is set along with the pen because drawArrow fills its triangle with
          // it.
          gc.setPenColor(hot ? IColor::white : IColor::black)
              .setFillColor(hot ? IColor::white : IColor::black);
          gc.drawString(item.text.c_str(), IPoint(r.left() + kPopupPadding - 2, r.bottom() + r.height() / 2));
          if (item.hasSubmenu) drawArrow(gc, r);
        }
      }
      return true;
    }
    case wmMouseMove:
    case wmButton1Down:
    case wmButton2Down: {
      // The deepest popup holds the pointer: the menu bar finds the part under it.
      IPoint p = IWindow::mapPoint(IMouseEvent(event).mousePosition(), this, nullptr);
      // Either button counts as a press. The call may close this very popup, so nothing of it is
      // used afterwards.
      m_bar->pointerAt(p, event.eventId() != wmMouseMove);
      return true;
    }
    default:
      return IWindow::defaultProcedure(event);
  }
}
}  // namespace zor::gui::detail

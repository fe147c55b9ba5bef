// ListBox.
#include "controls.h"

#include <algorithm>

#include "zor/gui/igraphiccontext.h"

namespace zor::gui::detail {
// Shows lines of text with one selected and moves the selection by click or key. select is the
// common path: it clamps the index, shifts m_top until the line is in view and repaints; setItems,
// the mouse and the keys go through it. Painting and hit testing both count lines of itemHeight
// down from one pixel below the top edge, so they must change together.
ListBox::ListBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : IWindow(id, parent, owner, rect) {
  setBackgroundColor(IColor::white);
}

void ListBox::setItems(const std::vector<std::string>& items) {
  m_items = items;
  // The old selection is kept where it still fits: 5 becomes 2 in a list of three. From -1 it
  // rises to 0, so a filled list has a selected line.
  m_selection = items.empty() ? -1 : std::clamp(m_selection, 0L, static_cast<long>(items.size()) - 1);
  m_top = 0;
  select(m_selection);
}

// Two pixels belong to the frame: a height of 100 gives 98 / 16 = 6 lines. The minimum of 1 keeps
// the scrolling in select meaningful in a tiny window.
long ListBox::visibleLines() const { return std::max(1L, (size().height() - 2) / itemHeight); }

void ListBox::select(long index) {
  if (m_items.empty()) return;
  m_selection = std::clamp(index, 0L, static_cast<long>(m_items.size()) - 1);
  if (m_selection < m_top) m_top = m_selection;
  // Scrolls just far enough: with 6 visible lines from 0, selecting 8 sets m_top to 3.
  if (m_selection >= m_top + visibleLines()) m_top = m_selection - visibleLines() + 1;
  refresh();
}

bool ListBox::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case wmPaint: {
      IGraphicContext& gc = IPaintEvent(event).graphicContext();
      IRectangle all(IPoint(), size());
      gc.setFillColor(IColor::white).fillRectangle(all);
      gc.setPenColor(hasFocus() ? IColor::black : IColor::darkGray).setDrawOperation(IGraphicContext::frame);
      gc.drawRectangle(all);
      gc.setFont(font()).setTextAlignment(IGraphicContext::alignLeft, IGraphicContext::alignHalf);
      long top = all.height() - 1;
      // Stops before a line that would not fit whole.
      for (long i = m_top; i < static_cast<long>(m_items.size()) && top - itemHeight >= 0; ++i) {
        IRectangle line(1, top - itemHeight, all.width() - 1, top);
        bool selected = i == m_selection;
        if (selected) gc.setFillColor(IColor::darkBlue).fillRectangle(line);
        gc.setPenColor(selected ? IColor::white : IColor::black);
        gc.drawString(m_items[static_cast<std::size_t>(i)].c_str(),
                      IPoint(4, line.bottom() + itemHeight / 2));
        top -= itemHeight;
      }
      return true;
    }
    case wmButton1Down: {
      IPoint p = IMouseEvent(event).mousePosition();
      // y grows upward, so it is turned round: at height 100, y = 70 gives 29 / 16 = 1, the second
      // visible line.
      long line = (size().height() - 1 - p.y()) / itemHeight;
      if (line >= 0 && m_top + line < static_cast<long>(m_items.size())) select(m_top + line);
      return true;
    }
    case wmChar: {
      IKeyboardEvent key(event);
      switch (key.key()) {
        case IKeyboardEvent::up:
          select(m_selection - 1);
          return true;
        case IKeyboardEvent::down:
          select(m_selection + 1);
          return true;
        case IKeyboardEvent::home:
          select(0);
          return true;
        case IKeyboardEvent::end:
          select(static_cast<long>(m_items.size()) - 1);
          return true;
        default:
          return IWindow::defaultProcedure(event);
      }
    }
    default:
      return IWindow::defaultProcedure(event);
  }
}
}  // namespace zor::gui::detail

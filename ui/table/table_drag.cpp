// bTable: drags started in the cell canvas (row height, column width, title
// height, moving a column) and the pointer shapes. The drag anchor follows
// every processed move, so sizes change by the distance moved since the last
// event. Window thread.
#include "table_internal.h"

namespace zor {

bool bTable::mouseMoved(IMouseEvent& event) {
  IPoint p = event.mousePosition();
  // A reference, so each assignment to it moves m_dragAnchor itself.
  IPoint& a = m_dragAnchor;
  switch (m_dragMode) {
    case 1: {
      if (p.y() == a.y()) break;
      long before = m_rowHeight;
      // The height shrinks as y rises and stops at 0. The anchor then advances only by the height
      // used up, so the row grows again only once the pointer is back past that point: height 10,
      // anchor 100 and pointer 115 leave the anchor at 110, and a move to 107 gives height 3.
      if (p.y() - a.y() > before) {
        a.setY(a.y() + before);
        m_rowHeight = 0;
        m_rowHeightExact = 0.0f;
      } else {
        m_rowHeightExact += static_cast<float>(a.y() - p.y());
        m_rowHeight = static_cast<long>(m_rowHeightExact + 0.5f);
        a = p;
      }
      if (m_rowHeight != before) {
        layout();
        repaintCanvas();
      }
      break;
    }
    case 2: {
      // The column can be gone in mid-drag, since _deleteColumn() clears m_currentColumn.
      if (p.x() == a.x() || m_currentColumn == nullptr) break;
      long& width = m_currentColumn->m_width;
      long before = width;
      // Same stop at 0 as for rows: width 40, anchor 200 and pointer 150 put the anchor at 160,
      // and the column widens only beyond it.
      if (a.x() - p.x() > width) {
        a.setX(a.x() - width);
        width = 0;
      } else {
        width += p.x() - a.x();
        a = p;
      }
      if (width != before) {
        paintTitleBar();
        repaintCanvas();
      }
      break;
    }
    case 256:
      if (p.y() == a.y()) break;
      m_titleHeightExact += static_cast<float>(a.y() - p.y());
      m_titleHeight = static_cast<long>(m_titleHeightExact + 0.5f);
      a = p;
      paintTitleBar();
      layout();
      repaintCanvas();
      break;
    case 4:
    case 64: {
      if (m_currentColumn == nullptr) break;
      RECTL rect;
      getColRect(m_currentColumn, &rect);
      if (p.x() > rect.xRight) {
        // Mode 4 becomes 64 once the pointer first leaves the column, which also switches the
        // pointer shape. Each event shifts by one place at most.
        m_dragMode = 64;
        shiftColumnRight(m_currentColumn);
      } else if (p.x() < rect.xLeft) {
        m_dragMode = 64;
        shiftColumnLeft(m_currentColumn);
      } else {
        break;
      }
      // Read again because the swap moved the column. Putting the pointer at its middle means
      // another shift needs a fresh crossing of an edge.
      getColRect(m_currentColumn, &rect);
      IPoint middle(rect.xLeft + m_currentColumn->m_width / 2, p.y());
      IWindow::movePointerTo(IWindow::mapPoint(middle, m_cellCanvas.get(), nullptr));
      paintTitleBar();
      break;
    }
    default:
      return false;
  }
  return true;
}

bool bTable::mousePointerChange(IMousePointerEvent& event) {
  if (event.windowId() != 1) {
    event.setMousePointer(ISystemPointerHandle::arrow);
    return false;
  }
  using Shape = ISystemPointerHandle::Identifier;
  Shape shape = ISystemPointerHandle::arrow;
  switch (m_dragMode) {
    case 1:
    case 256:
      shape = ISystemPointerHandle::sizeVertical;
      break;
    case 2:
      shape = ISystemPointerHandle::sizeHorizontal;
      break;
    case 64:
      shape = ISystemPointerHandle::move;
      break;
    case 0: {
      long position = getPosition(event.mousePosition());
      long style = m_style;
      // The tests run in order of precedence, so 0x4 with column sizing wins over 0x1. A sizing
      // bit whose style is off, such as 0x8 without btsRowSizing, falls through to the arrow and
      // false unless 0x20 or 0x40 is set.
      if ((position & 0x4) && (style & btsColumnSizing))
        shape = ISystemPointerHandle::sizeHorizontal;
      else if (position & 0x1)
        shape = ISystemPointerHandle::arrow;
      else if (((position & 0x2) && (style & btsTitleSizing)) || ((position & 0x8) && (style & btsRowSizing)))
        shape = ISystemPointerHandle::sizeVertical;
      else if ((position & (0x20 | 0x40)) == 0) {
        event.setMousePointer(ISystemPointerHandle::arrow);
        return false;
      }
      break;
    }
    default:
      break;  // 4, 8: the arrow
  }
  event.setMousePointer(shape);
  return true;
}

}  // namespace zor

// bTable: mouse input on the cell canvas: position codes, the dispatch of
// button events by drag mode and zone, row and column selection with the
// modifier keys, and the fixer marker. Window thread.
#include <cstdlib>

#include "table_internal.h"

namespace zor {

namespace {
// Turns mouse events on the cell canvas into selection changes, sizing drags and moves of the
// fixed column split. A point gets one code for its height and one for its horizontal place,
// joined by OR, and mouseClicked offers the event to the handlers of the matching zones while
// m_dragMode is 0. A press may set m_dragMode, and later button events then go to that mode's case
// until a release sets it back to 0. Row and column selection share m_selectionMode, where 2 means
// rows and 1 means columns.
enum Position : long {
  posHeading = 0x1,
  posTitleLine = 0x2,
  posColumnBorder = 0x4,
  posRowBorder = 0x8,
  posBelowRows = 0x10,
  posRow = 0x20,
  posColumn = 0x40,
  posFixerBorder = 0x80,
  posFixerStrip = 0x400,
  posFixed = 0x800,
  posScrolling = 0x2000
};

bool isPress(const IMouseClickEvent& event, IMouseClickEvent::MouseButton button) {
  return event.mouseButton() == button && event.mouseAction() == IMouseClickEvent::down;
}
bool isRelease(const IMouseClickEvent& event, IMouseClickEvent::MouseButton button) {
  return event.mouseButton() == button && event.mouseAction() == IMouseClickEvent::up;
}
}  // namespace

// Zones are tested from the top down, so each test relies on the ones before it. With height 300,
// title parts 20 and 10, and row height 15, the strip is above y 287, the headings reach down to
// 265, the title line to 260, the first row to 245 and its border to 240.
long bTable::getVertPosition(const IPoint& point) {
  long height = canvasHeight();
  long t = m_titleHeight;
  long t2 = m_titleHalf;
  long y = point.y();
  long headings = height - t2 - t - 5;  // lowest pixel row of the headings
  if (y > height - t2 - 3) return posFixerStrip;
  if (y >= headings) return posHeading;
  if (y >= headings - 5) return posTitleLine;
  if (y >= headings - 5 - m_rowHeight) return posRow;
  // Only the border under the first visible row has this code; the borders of lower rows count as
  // part of a row.
  if (y >= headings - 10 - m_rowHeight) return posRowBorder;
  return _getRow(point) != 0 ? posRow : posBelowRows;
}

// Columns are tested from the left and the first match wins, so a fixed column hides the scrolled
// ones beneath it. With a first width of 50, x below 52 is the column and 52 to 57 its border.
long bTable::getHorzPosition(const IPoint& point) {
  long x = 2;
  long fixer = m_fixer;
  for (long i = 0; i < columnCount(); ++i) {
    x += m_columns[static_cast<std::size_t>(i)]->m_width;
    if (i == fixer) x -= m_horzOffset;
    if (point.x() < x) return posColumn | (i < fixer ? posFixed : posScrolling);
    if (point.x() < x + 6) return i == fixer - 1 ? posColumnBorder | posFixerBorder : posColumnBorder;
    x += 6;
  }
  // Right of the last column the result reuses the posBelowRows bit, so in a joined code that bit
  // does not tell which direction it came from.
  return posBelowRows;
}

// No scroll offset is needed here, because only the fixed columns are summed.
long bTable::fixerMarkerX() const {
  long x = 0;
  for (long i = 0; i < m_fixer && i < columnCount(); ++i)
    x += m_columns[static_cast<std::size_t>(i)]->m_width + 6;
  return x;
}

// The result k is the number of columns left of the nearest border, from 0 to columnCount(). With
// widths 44 and 54 and no offset the borders are at 0, 50 and 110, so x 70 gives 1. On a tie the
// border further left wins.
long bTable::fixerNearest(long pointX) const {
  long best = m_fixer;
  long bestDistance = -1;
  long x = 0;
  for (long k = 0; k <= columnCount(); ++k) {
    long shown = k > m_fixer ? x - m_horzOffset : x;  // borders right of the split scroll
    long distance = std::labs(shown - pointX);
    if (bestDistance < 0 || distance < bestDistance) {
      best = k;
      bestDistance = distance;
    }
    if (k < columnCount()) x += m_columns[static_cast<std::size_t>(k)]->m_width + 6;
  }
  return best;
}

long bTable::getPosition(const IPoint& point) { return getVertPosition(point) | getHorzPosition(point); }

bool bTable::mouseClicked(IMouseClickEvent& event) {
  using MB = IMouseClickEvent;
  switch (m_dragMode) {
    case 0: {
      long position = getPosition(event.mousePosition());
      if (position & posFixerStrip) {
        // Only the marker itself moves the split, by dragging it to another
        // column border: a stray click in the strip changes nothing.
        if (isPress(event, MB::button1) && (m_style & btsFixerLocked) == 0 &&
            std::labs(event.mousePosition().x() - fixerMarkerX()) <= m_titleHalf / 2 + 3) {
          m_dragMode = 512;
          m_dragAnchor = event.mousePosition();
        }
        break;
      }
      // The order matters: a handler that returns false passes the event on to the next. With
      // column sizing off, for example, a press on a column border beside a row can still reach
      // mouseRowClicked.
      if ((position & posColumnBorder) && mouseVertLineClicked(event)) break;
      if ((position & posRowBorder) && mouseHorzLineClicked(event)) break;
      if ((position & posTitleLine) && mouseTitleBarLineClicked(event)) break;
      if ((position & posColumn) && (position & posHeading) && mouseColumnClicked(event)) break;
      if ((position & posRow) && mouseRowClicked(event)) break;
      if ((position & posRow) && (position & posColumn)) mouseCellClicked(event);
      break;
    }
    case 1:
    case 256:
      if (isRelease(event, MB::button1)) {
        bool wasRowDrag = m_dragMode == 1;
        m_dragMode = 0;
        bool any = false;
        widthsFollowTitles(any);
        // The end of a title drag repaints in any case, the end of a row drag only if
        // widthsFollowTitles has set the flag.
        if (any || !wasRowDrag) repaintCanvas();
      }
      break;
    case 2:
      if (isRelease(event, MB::button1)) m_dragMode = 0;
      break;
    case 4:
      if (event.mouseAction() == MB::up) m_dragMode = 0;
      break;
    case 512:
      if (isRelease(event, MB::button1)) {
        m_dragMode = 0;
        long fixer = fixerNearest(event.mousePosition().x());
        if (fixer != m_fixer) {
          m_fixer = fixer;
          // The old offset was measured against the old split, so scrolling starts again at 0
          // before layout recomputes the widths on both sides.
          m_horzOffset = 0;
          layout();
          repaintCanvas();
        }
      }
      break;
    case 8:
      if (isRelease(event, MB::button1)) {
        m_dragMode = 0;
        _deselectColumn(m_currentColumn, btfRepaint);
      }
      break;
    case 64:
      if (isRelease(event, MB::button1) || isRelease(event, MB::button2)) {
        m_dragMode = 0;
        if ((m_style & (btsColumnSelect | btsMultiColumnSelect)) == 0)
          _deselectColumn(m_currentColumn, btfNone);
        repaintCanvas();
      }
      break;
    default:
      break;
  }
  return false;  // other handlers see every button event too
}

bool bTable::mouseVertLineClicked(IMouseClickEvent& event) {
  if (!isPress(event, IMouseClickEvent::button1) || (m_style & btsColumnSizing) == 0) return false;
  m_dragAnchor = event.mousePosition();
  long x = 2;
  long fixer = m_fixer;
  for (long i = 0; i < columnCount(); ++i) {
    if (i == fixer) x -= m_horzOffset;
    // The walk stops at the first column that starts at or after the press, which leaves
    // m_currentColumn at the one before. With widths 44 and 54 and no offset, a press at x 47
    // picks the first column, as the second starts at 52.
    if (x >= m_dragAnchor.x()) break;
    bColumn* column = m_columns[static_cast<std::size_t>(i)];
    m_currentColumn = column;
    column->m_style &= ~bcsWidthFollowsTitle;
    x += column->m_width + 6;
  }
  if (m_currentColumn != nullptr) {
    m_dragMode = 2;
    m_currentColumn->m_style &= ~bcsWidthFollowsTitle;
  }
  return true;
}

bool bTable::mouseHorzLineClicked(IMouseClickEvent& event) {
  if (!isPress(event, IMouseClickEvent::button1) || (m_style & btsRowSizing) == 0) return false;
  m_dragMode = 1;
  m_dragAnchor = event.mousePosition();
  return true;
}

bool bTable::mouseTitleBarLineClicked(IMouseClickEvent& event) {
  if (!isPress(event, IMouseClickEvent::button1) || (m_style & btsTitleSizing) == 0) return false;
  m_dragMode = 256;
  m_dragAnchor = event.mousePosition();
  return true;
}

bool bTable::mouseColumnClicked(IMouseClickEvent& event) {
  bColumn* column = _getColumn(event.mousePosition());
  // The handler hears of the event before any style or button test, and also when column is null.
  if (m_tableHandler != nullptr) m_tableHandler->columnClicked(event, column);
  bool selectable = (m_style & (btsColumnSelect | btsMultiColumnSelect | btsColumnMove)) != 0;
  if (column == nullptr || !selectable) return false;
  if (isPress(event, IMouseClickEvent::button2)) {
    long selected = 0;
    for (bColumn* c : m_columns) selected += c->isSelected() ? 1 : 0;
    // A button 2 press on one of several selected columns leaves the drag mode and the current
    // column as they are.
    if (!(column->isSelected() && selected >= 2)) {
      m_dragMode = 4;
      m_currentColumn = column;
    }
    return true;
  }
  if (!isPress(event, IMouseClickEvent::button1)) return false;
  if (m_selectionMode == 2) _deselectAllRows(btfRepaint);
  m_selectionMode = 1;
  if (!(event.isCtrlKeyDown() && (m_style & btsMultiColumnSelect))) {
    // The loop runs over a copy, so a change to m_columns during a deselection cannot invalidate
    // it. The clicked column is spared, because its own state decides the toggle below.
    for (bColumn* other : std::vector<bColumn*>(m_columns))
      if (other != column) _deselectColumn(other, btfRepaint);
  }
  if (column->isSelected())
    _deselectColumn(column, btfRepaint);
  else
    _selectColumn(column, btfRepaint);
  m_currentColumn = column;
  tellSelectionChanged();
  return true;
}

bool bTable::mouseRowClicked(IMouseClickEvent& event) {
  long row = _getRow(event.mousePosition());
  bool shift = event.isShiftKeyDown();
  bool ctrl = event.isCtrlKeyDown();
  long previous = m_keyboardCursor;
  if (m_tableHandler != nullptr) m_tableHandler->rowClicked(event, row);
  if (!isPress(event, IMouseClickEvent::button1) || (m_style & (btsRowSelect | btsMultiRowSelect)) == 0)
    return false;
  if (row == 0) return false;  // the first row's band of a table with fewer rows: no row there
  if (m_selectionMode == 1) _deselectAllColumns(btfRepaint);
  m_selectionMode = 2;
  // Must be read before the selection is cleared on the next line, or a selected row would always
  // look unselected.
  bool wasSelected = _isRowSelected(row) != 0;
  if (!((shift || ctrl) && (m_style & btsMultiRowSelect))) _deselectAllRows(btfRepaint);
  if (shift) {
    // The range runs from the former cursor row to the clicked one in either direction. A cursor
    // of 0 means no row yet, so a click on row 5 then covers 1 to 5.
    long from = std::max(1L, std::min(previous, row));
    long to = std::max(previous, row);
    for (long r = from; r <= to; ++r) {
      if (wasSelected)
        _deselectRow(r, btfRepaint);
      else
        _selectRow(r, btfRepaint);
    }
  } else if (wasSelected) {
    _deselectRow(row, btfRepaint);
  } else {
    m_keyboardCursor = row;
    if (ctrl && previous != 0) {
      // With btsMultiRowSelect set and nothing selected, Ctrl also takes in the row the cursor
      // came from: cursor 3 and a click on 7 select both.
      if (m_selectedRows.empty()) _selectRow(previous, btfRepaint);
      _selectRow(row, btfRepaint);
    }
  }
  tellSelectionChanged();
  return true;
}

bool bTable::mouseCellClicked(IMouseClickEvent& event) {
  if (m_tableHandler != nullptr)
    m_tableHandler->cellClicked(event, _getRow(event.mousePosition()), _getColumn(event.mousePosition()));
  return false;
}

bool bTable::mouseTitleBarClicked(IMouseClickEvent& event) {
  bColumn* column = _getColumn(event.mousePosition());
  bool selectable = (m_style & (btsColumnSelect | btsMultiColumnSelect | btsColumnMove)) != 0;
  if (!isPress(event, IMouseClickEvent::button1) || column == nullptr || !selectable) return false;
  m_selectionMode = 1;
  m_selectedRows.clear();
  m_selectedCount = 0;
  // A press on a selected column only starts mode 8; mouseClicked deselects the column when the
  // button is released.
  if (column->isSelected())
    m_dragMode = 8;
  else
    _selectColumn(column, btfRepaint);
  m_currentColumn = column;
  tellSelectionChanged();
  return true;
}

}  // namespace zor

// bTable: the keyboard cursor row and the keyboard operations the owner's
// key handling calls (the table takes no key events itself). Window thread.
//
// With Shift (select 1) a move selects every row it passes, as a range.
// selectionChanged() is told by the cursor movements only when there was no
// cursor before; by the space-bar operations and setKeyboardCursor as said
// at each.
#include "table_internal.h"

namespace zor {

// Selects, when asked, every row the cursor passed (the row it left, the
// rows between and the new one; a table that selects one row at a time: the
// new one), and tells the owner when the table had no cursor before.
void bTable::selectFromKeyboard(long previousCursor, int select) {
  long cursor = m_keyboardCursor;
  if (select != 0 && cursor > 0) {
    if ((m_style & btsMultiRowSelect) != 0 && previousCursor > 0) {
      for (long row = std::min(previousCursor, cursor); row <= std::max(previousCursor, cursor); ++row)
        _selectRow(row, _isVisible(row) ? btfRepaint : btfNone);
    } else {
      _selectRow(cursor, btfRepaint);
    }
  }
  if (previousCursor == 0) tellSelectionChanged();
}

// With no cursor, or with the cursor on row 1, the cursor stays where it is and only the scroll
// box is sent to the top.
int bTable::keyboardCursorUp(int select) {
  long previous = m_keyboardCursor;
  if (previous < 2 || m_rowCount < 1) {
    m_vertScrollBar->moveScrollBoxTo(0);
  } else {
    // The member is set before anything is redrawn, so a paint handler that asks getKeyboardCursor
    // while _refreshRow draws already gets the new row.
    long cursor = m_keyboardCursor = previous - 1;
    // Leaving the window at the top scrolls by making the cursor row the first visible one, which
    // needs a full repaint. Inside the window, redrawing the old and the new cursor row is enough.
    if (cursor < m_firstVisibleRow) {
      m_firstVisibleRow = cursor;
      repaintCanvas();
    } else {
      _refreshRow(cursor);
      _refreshRow(previous);
    }
    moveVerticalBox();
  }
  selectFromKeyboard(previous, select);
  return 1;
}

int bTable::keyboardCursorDown(int select) {
  long previous = m_keyboardCursor;
  long n = m_rowCount;
  if (previous < n) {
    long cursor = m_keyboardCursor = previous + 1;
    long v = _visibleRows();
    // The window covers rows first to first + v - 1. With first 1 and v 10, moving from row 10 to
    // 11 sets first to 11 - 10 + 1 = 2, so the cursor row becomes the last of the ten.
    if (cursor > m_firstVisibleRow + v - 1) {
      m_firstVisibleRow = std::max(1L, cursor - v + 1);
      repaintCanvas();
    } else {
      _refreshRow(cursor);
      _refreshRow(previous);
    }
    moveVerticalBox();
  } else {
    m_vertScrollBar->moveScrollBoxTo(10000);
  }
  selectFromKeyboard(previous, select);
  return 1;
}

// Page, home and end move the first visible row; the cell canvas is
// repainted when it moved, so that the screen shows the new rows.
int bTable::keyboardPageUp(int select) {
  long previous = m_keyboardCursor;
  if (previous < 2) {
    m_vertScrollBar->moveScrollBoxTo(0);
  } else {
    // The cursor moves up by one window of rows and stops at row 1: from row 25 with 10 visible
    // rows it goes to 15, from row 4 it goes to 1.
    long cursor = m_keyboardCursor = std::max(1L, previous - _visibleRows());
    if (cursor < m_firstVisibleRow) {
      m_firstVisibleRow = cursor;
      repaintCanvas();
    }
    moveVerticalBox();
  }
  selectFromKeyboard(previous, select);
  return 1;
}

int bTable::keyboardPageDown(int select) {
  long previous = m_keyboardCursor;
  long n = m_rowCount;
  if (previous < n) {
    long v = _visibleRows();
    // The step is limited to the last row: from row 5 with 10 visible rows in a table of 12, the
    // cursor lands on 12 and not on 15. Without a cursor, previous is 0 and the cursor lands on
    // row v.
    long cursor = m_keyboardCursor = std::min(previous + v, n);
    if (cursor > m_firstVisibleRow + v - 1) {
      m_firstVisibleRow = std::max(1L, cursor - v + 1);
      repaintCanvas();
    }
    moveVerticalBox();
  } else {
    m_vertScrollBar->moveScrollBoxTo(10000);
  }
  selectFromKeyboard(previous, select);
  return 1;
}

int bTable::keyboardCursorHome(int select) {
  long previous = m_keyboardCursor;
  if (previous != 1) {
    m_keyboardCursor = 1;
    // The comparison needs the old first row, so it has to come before the assignment below.
    if (m_firstVisibleRow != 1) repaintCanvas();
    m_firstVisibleRow = 1;
    m_vertScrollBar->moveScrollBoxTo(0);
  }
  selectFromKeyboard(previous, select);
  return 1;
}

int bTable::keyboardCursorEnd(int select) {
  long previous = m_keyboardCursor;
  long n = m_rowCount;
  if (previous < n) {
    m_keyboardCursor = n;
    // _visibleRows adds one to the number of whole row pitches that fit, so its last row may be
    // cut off. Adding 2 instead of 1 keeps the table's last row out of that place: 100 rows with v
    // 10 give first 92, and row 100 is ninth in the window. updateScrollBars uses the same limit.
    long first = std::max(1L, n - _visibleRows() + 2);
    if (first != m_firstVisibleRow) repaintCanvas();
    m_firstVisibleRow = first;
    m_vertScrollBar->moveScrollBoxTo(10000);
  }
  selectFromKeyboard(previous, select);
  return 1;
}

int bTable::keyboardCursorLeft() {
  long offset = pageLeftOffset();
  // A negative result from pageLeftOffset means no scrolling and must not be passed on as an
  // offset.
  if (offset >= 0) scrollHorizontallyTo(offset);
  return 1;
}

int bTable::keyboardCursorRight() {
  scrollHorizontallyTo(pageRightOffset());
  return 1;
}

int bTable::keyboardSpaceBar() {
  long cursor = m_keyboardCursor;
  if (cursor == 0) return 0;
  if ((m_style & (btsRowSelect | btsMultiRowSelect)) == 0) return 1;
  bool wasSelected = _isRowSelected(cursor) != 0;
  _deselectAllRows(btfRepaint);
  if (!wasSelected) _selectRow(cursor, btfRepaint);
  tellSelectionChanged();
  return 1;
}

int bTable::keyboardShiftSpaceBar() {
  long cursor = m_keyboardCursor;
  if (cursor == 0) return 0;
  if ((m_style & (btsRowSelect | btsMultiRowSelect)) == 0) return 1;
  if (_isRowSelected(cursor))
    _deselectRow(cursor, btfRepaint);
  else
    _selectRow(cursor, btfRepaint);
  tellSelectionChanged();
  return 1;
}

int bTable::keyboardCtrlSpaceBar() { return keyboardShiftSpaceBar(); }

long bTable::getKeyboardCursor() { return m_keyboardCursor; }

int bTable::setKeyboardCursor(long row, unsigned long select) {
  long previous = m_keyboardCursor;
  if (row < 1 || row > m_rowCount || row == previous) return 1;
  m_keyboardCursor = row;
  if (select != 0) _selectRow(row, btfRepaint);
  _refreshRow(row);
  if (previous != 0) _refreshRow(previous);
  if (previous == 0) tellSelectionChanged();
  return 1;
}

int bTable::setKeyboardCursor(long row, int flags, int select) {
  long v = _visibleRows();
  long shown = v > 1 ? v - 1 : v;
  if (row <= 0 || row > m_rowCount) return 1;
  m_keyboardCursor = row;
  if (select == 1) _selectRow(row, btfRepaint);
  if (flags & btfRepaint) {
    long first = m_firstVisibleRow;
    if (row < first || row - first > shown) {
      m_firstVisibleRow = std::max(1L, row - 2);
      moveVerticalBox();
    }
    repaintCanvas();
  }
  return 1;
}

}  // namespace zor

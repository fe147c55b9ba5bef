// bTable: rows, the row selection (an ascending list of row numbers) and
// bringing a row into view. Window thread.
//
// The selection's cost on screen depends on the visible rows only: lookups
// are binary searches, and clearing it repaints only the selected rows in
// the visible band.
#include "table_internal.h"

namespace zor {

namespace {
auto firstAtLeast(std::vector<long>& rows, long row) {
  return std::lower_bound(rows.begin(), rows.end(), row);
}
}  // namespace

void bTable::_setnRows(long n, int flags) {
  m_rowCount = n;
  layout();
  if (flags & btfRepaint) repaintCanvas();
}

long bTable::_insertRow(long row, int flags) {
  long n = ++m_rowCount;
  if (row <= 0 || row > n) row = n;
  if (m_keyboardCursor >= row) ++m_keyboardCursor;
  for (auto it = firstAtLeast(m_selectedRows, row); it != m_selectedRows.end(); ++it) ++*it;
  long first = m_firstVisibleRow;
  if (first < 2 || first < row) {
    long shownUpTo = _visibleRows() + first;
    updateScrollBars(m_cellCanvas->size());
    if (shownUpTo < row) return 0;  // below the window
    if (flags & btfRepaint) repaintCanvas();
    return 1;
  }
  m_firstVisibleRow = first + 1;  // inserted above the window: the same rows stay in view
  updateScrollBars(m_cellCanvas->size());
  return 0;
}

long bTable::_appendRow(int flags, int* shown) {
  long result = _insertRow(-1, flags);
  if (shown != nullptr) *shown = static_cast<int>(result);
  return m_rowCount;
}

long bTable::_deleteRow(long row, int flags) {
  long n = m_rowCount;
  if (n <= 0) return 0;
  if (row <= 0 || row > n) row = n;
  m_rowCount = --n;
  if (m_keyboardCursor > n) m_keyboardCursor = n;
  auto it = firstAtLeast(m_selectedRows, row);
  if (it != m_selectedRows.end() && *it == row) it = m_selectedRows.erase(it);
  for (; it != m_selectedRows.end(); ++it) --*it;
  m_selectedCount = static_cast<long>(m_selectedRows.size());
  long first = m_firstVisibleRow;
  if (first < 2 || first < row) {
    updateScrollBars(m_cellCanvas->size());
    if (flags & btfRepaint) repaintCanvas();
    return 1;
  }
  m_firstVisibleRow = first - 1;
  updateScrollBars(m_cellCanvas->size());
  return 0;
}

long bTable::_selectRow(long row, int flags) {
  if ((m_style & btsMultiRowSelect) == 0) _deselectAllRows(flags);
  m_selectionMode = 2;
  auto it = firstAtLeast(m_selectedRows, row);
  if (it != m_selectedRows.end() && *it == row) return 0;
  m_selectedRows.insert(it, row);
  m_selectedCount = static_cast<long>(m_selectedRows.size());
  if (flags & btfRepaint) _refreshRow(row);
  return 1;
}

long bTable::_deselectRow(long row, int flags) {
  auto it = firstAtLeast(m_selectedRows, row);
  if (it == m_selectedRows.end() || *it != row) return 0;
  m_selectedRows.erase(it);
  m_selectedCount = static_cast<long>(m_selectedRows.size());
  // A row out of view needs no repaint: if it scrolls into view before the
  // posted refresh arrives, the scrolling paints it as it now is.
  if ((flags & btfRepaint) && _isVisible(row)) refreshRow(row, btfRepaint);
  return 1;
}

void bTable::_deselectAllRows(int flags) {
  std::vector<long> former;
  former.swap(m_selectedRows);
  m_selectedRows.reserve(100);
  m_selectedCount = 0;
  if ((flags & btfRepaint) == 0) return;
  long first = m_firstVisibleRow;
  long last = first + _visibleRows();
  for (auto it = firstAtLeast(former, first); it != former.end() && *it <= last; ++it) _refreshRow(*it);
}

long bTable::_isRowSelected(long row) {
  return std::binary_search(m_selectedRows.begin(), m_selectedRows.end(), row) ? 1 : 0;
}

long bTable::_showRow(long row, int flags) {
  long v = _visibleRows();
  long first = m_firstVisibleRow;
  if (first <= row && row < first + v - 1) return first + v - 1;
  first = row;
  if (m_rowCount < v + row - 2) first = m_rowCount - v + 2;
  m_firstVisibleRow = std::max(1L, first);
  layout();
  if (flags & btfRepaint) repaintCanvas();
  return m_firstVisibleRow;
}

long bTable::_visibleRows() { return _visibleRows(m_cellCanvas->size()); }

long bTable::_visibleRows(ISize canvasSize) {
  return (canvasSize.height() - m_titleHeight - m_titleHalf - 7) / zor::ui::detail::rowPitch(m_rowHeight) + 1;
}

long bTable::_isVisible(long row) { return isVisible(row); }

long bTable::_getRow(IPoint point) {
  long top = canvasHeight() - m_titleHeight - m_titleHalf - 10;
  if (point.y() > top) return 0;
  long row = (top - point.y()) / zor::ui::detail::rowPitch(m_rowHeight) + m_firstVisibleRow;
  return row > m_rowCount ? 0 : row;
}

}  // namespace zor

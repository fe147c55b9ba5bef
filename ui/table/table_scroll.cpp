// bTable: scrolling. Vertically by rows, the scroll bar's range fixed at
// 0..10000 whatever the row count; a line step moves the pixels already on
// screen with a window scroll and repaints only the uncovered row.
// Horizontally by pixels over the scrolling (non-fixed) columns. Window
// thread; every handler returns true (handled).
#include "table_internal.h"

namespace zor {

bool bTable::lineDown(IScrollEvent&) {
  long n = m_rowCount;
  long v = _visibleRows();
  if (m_firstVisibleRow >= n - v + 2) {
    m_vertScrollBar->moveScrollBoxTo(10000);
    return true;
  }
  ++m_firstVisibleRow;
  moveVerticalBox();
  long pitch = m_rowHeight + 5;
  IRectangle area(0, 0, m_cellCanvas->size().width(), canvasHeight() - m_titleHeight - m_titleHalf - 7);
  m_cellCanvas->scroll(0, pitch, area);
  return true;
}

bool bTable::lineUp(IScrollEvent&) {
  if (m_firstVisibleRow < 2) {
    m_vertScrollBar->moveScrollBoxTo(0);
    return true;
  }
  --m_firstVisibleRow;
  moveVerticalBox();
  long pitch = m_rowHeight + 5;
  IRectangle area(0, 0, m_cellCanvas->size().width(), canvasHeight() - m_titleHeight - m_titleHalf - 7);
  m_cellCanvas->scroll(0, -pitch, area);
  return true;
}

bool bTable::pageDown(IScrollEvent&) {
  long n = m_rowCount;
  long v = _visibleRows();
  long first = m_firstVisibleRow;
  if (first < n - v + 2) {
    first = std::max(1L, std::min(first + v - 1, n - v + 2));
    m_firstVisibleRow = first;
    m_vertScrollBar->moveScrollBoxTo(n > 0 ? (first - 1) * 10000 / n : 0);
    repaintCanvas();
  } else {
    m_vertScrollBar->moveScrollBoxTo(10000);
  }
  return true;
}

bool bTable::pageUp(IScrollEvent&) {
  long first = m_firstVisibleRow;
  if (first < 2) {
    m_vertScrollBar->moveScrollBoxTo(0);
    return true;
  }
  m_firstVisibleRow = std::max(1L, first - _visibleRows() + 1);
  moveVerticalBox();
  repaintCanvas();
  return true;
}

bool bTable::scrollBoxTrackEnd(IScrollEvent& event) {
  long p = event.newScrollBoxPosition();
  if (!event.isVertical()) {
    scrollHorizontallyTo(p);
    return true;
  }
  long n = m_rowCount;
  long v = _visibleRows();
  long first = p * n / 10000 + 1;
  if (first >= n - v + 1) first = n - v + 2;
  m_firstVisibleRow = std::max(1L, first);
  m_vertScrollBar->moveScrollBoxTo(p);
  repaintCanvas();
  return true;
}

bool bTable::scrollHorizontallyTo(long offset) {
  m_horzOffset = offset;
  m_horzScrollBar->moveScrollBoxTo(offset);
  repaintCanvas();
  return true;
}

bool bTable::lineLeft(IScrollEvent&) { return scrollHorizontallyTo(std::max(0L, m_horzOffset - 10)); }

bool bTable::lineRight(IScrollEvent&) {
  return scrollHorizontallyTo(m_horzOffset <= m_totalScrollWidth - 10 ? m_horzOffset + 10
                                                                      : m_totalScrollWidth);
}

// The start of the scrolling column that holds the left edge, or of the
// previous one when the edge is exactly on a column start; -1 when none.
long bTable::pageLeftOffset() const {
  long sum = 0;
  long start = -1;
  for (long i = m_fixer; i < columnCount() && sum < m_horzOffset; ++i) {
    start = sum;
    sum += m_columns[static_cast<std::size_t>(i)]->m_width + 6;
  }
  return start;
}

// The start of the next scrolling column right of the left edge.
long bTable::pageRightOffset() const {
  long sum = 0;
  for (long i = m_fixer; i < columnCount(); ++i) {
    sum += m_columns[static_cast<std::size_t>(i)]->m_width + 6;
    if (sum > m_horzOffset) break;
  }
  return sum;
}

bool bTable::pageLeft(IScrollEvent&) {
  long offset = pageLeftOffset();
  if (offset >= 0) scrollHorizontallyTo(offset);
  return true;
}

bool bTable::pageRight(IScrollEvent&) { return scrollHorizontallyTo(pageRightOffset()); }

}  // namespace zor

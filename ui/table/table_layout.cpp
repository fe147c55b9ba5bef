// bTable: placing the child windows, the scroll bars, and the rectangles of
// cells and columns. Window thread.
#include "table_internal.h"

namespace zor {

using zor::ui::detail::pointSizeFor;

// Places the table's child windows and turns columns and rows into canvas rectangles, with y
// growing upwards from the bottom edge. The layout method sums the column pitches, limits the
// horizontal offset and places the bars, and only then lets updateScrollBars limit the first
// visible row. The rectangle methods read that same offset and first row, so they match the screen
// only after both have been brought up to date.
void bTable::layout() {
  m_cellFont.setPointSize(pointSizeFor(m_rowHeightExact, m_fontScale));
  m_titleBarFont.setPointSize(pointSizeFor(m_titleHeightExact, m_fontScale));

  long width = size().width();
  long height = size().height();
  long v = IScrollBar::systemScrollBarWidth(true);
  long s = IScrollBar::systemScrollBarWidth(false);
  long t = m_titleHeight;
  long t2 = m_titleHalf;
  ISize canvas(std::max(0L, width - v), std::max(0L, height - s));
  m_cellCanvas->moveSizeTo(IRectangle(IPoint(0, s), canvas));
  m_canvasHeight = canvas.height();

  long fixer = m_fixer;
  long fixedPitches = 0;
  long scrollingPitches = 0;
  for (long i = 0; i < columnCount(); ++i)
    (i < fixer ? fixedPitches : scrollingPitches) += m_columns[static_cast<std::size_t>(i)]->m_width + 6;
  m_visibleScrollWidth = width - v - fixedPitches;
  m_totalScrollWidth = scrollingPitches;
  // The offset is held between 0 and the part that does not fit: 500 pixels of scrolling columns
  // in a 300 pixel view allow at most 200.
  if (m_totalScrollWidth < m_visibleScrollWidth)
    m_horzOffset = 0;
  else if (m_totalScrollWidth - m_visibleScrollWidth < m_horzOffset)
    m_horzOffset = m_totalScrollWidth - m_visibleScrollWidth;

  auto place = [](IWindow* window, long x, long y, long w, long h) {
    if (window != nullptr)
      window->moveSizeTo(IRectangle(IPoint(x, y), ISize(std::max(0L, w), std::max(0L, h))));
  };
  long visible = std::max(0L, m_visibleScrollWidth);
  place(m_vertScrollBar.get(), width - v, s, v, height - s - t - t2 - 4);
  place(m_upperRightFiller.get(), width - v, height - t - t2 - 4, v, t + t2 + 4);
  place(m_horzScrollBar.get(), width - visible - v, 0, visible, s);
  place(m_lowerLeftFiller.get(), 0, 0, width - visible - v, s);
  updateScrollBars(canvas);
}

void bTable::updateScrollBars(ISize canvasSize) {
  long n = m_rowCount;
  long v = std::clamp(_visibleRows(canvasSize), 0L, std::max(0L, n));
  long first = m_firstVisibleRow;
  // _visibleRows counts a partly shown last row, so the limit goes one row further: with 100 rows
  // and 10 visible, first may reach 92.
  if (first > n - v + 2) first = n - v + 2;
  m_firstVisibleRow = first = std::max(1L, first);
  m_vertScrollBar->setScrollableRange(IRange(0, 10000));
  if (n <= 0) {
    m_vertScrollBar->setVisibleCount(10001);
  } else {
    // The bar has a fixed scale of 10000 whatever the row count: 20 visible of 200 rows give 1000
    // + 1, and first row 51 puts the box at 2500.
    m_vertScrollBar->setVisibleCount(static_cast<unsigned long>(std::clamp(v * 10000 / n, 0L, 10000L) + 1));
    m_vertScrollBar->moveScrollBoxTo((first - 1) * 10000 / n);
  }
  m_horzScrollBar->setScrollableRange(IRange(0, m_totalScrollWidth));
  m_horzScrollBar->setVisibleCount(static_cast<unsigned long>(std::max(0L, m_visibleScrollWidth)));
  m_horzScrollBar->moveScrollBoxTo(m_horzOffset);
}

// The vertical box for the first visible row: (first - 1) * 10000 / n, at
// least 1 once the table is scrolled.
void bTable::moveVerticalBox() {
  long n = m_rowCount;
  long first = m_firstVisibleRow;
  long position = n > 0 ? (first - 1) * 10000 / n : 0;
  if (first > 1) position = std::max(1L, position);
  m_vertScrollBar->moveScrollBoxTo(position);
}

long bTable::getCellRect(bColumn* column, long row, RECTL* outer, RECTL* inner, RECTL* clip) const {
  long first = m_firstVisibleRow;
  long shown =
      (canvasHeight() - m_titleHeight - m_titleHalf - 7) / zor::ui::detail::rowPitch(m_rowHeight) + 1;
  if (row < first || row > m_rowCount || row >= first + shown) return 0;
  long index = columnIndex(column);
  if (index < 0) return 0;
  long x = 0;
  long edge = 0;
  long fixer = m_fixer;
  for (long i = 0;; ++i) {
    // Tested before the exit below, so that the first scrolling column is shifted too. A fixed
    // column leaves earlier, with edge still 0.
    if (i == fixer) {
      edge = x;
      x -= m_horzOffset;
    }
    if (i == index) break;
    x += m_columns[static_cast<std::size_t>(i)]->m_width + 6;
  }
  long w = column->m_width;
  long h = m_rowHeight;
  // With canvas height 300, title parts 20 and 10, and row height 15, the second visible row gets
  // top 250, and outer spans y 225 to 243.
  long top = canvasHeight() - m_titleHeight - m_titleHalf - (h + 5) * (row - first);
  if (outer) *outer = RECTL{x, top - 7 - h - 3, x + w + 3, top - 7};
  if (inner) *inner = RECTL{x + 2, top - 9 - h + 1, x + w + 1, top - 9};
  // The left side is cut where the scrolling columns begin. A column hidden under the fixed ones
  // gets xLeft at or beyond xRight, which _refreshCell tests for.
  if (clip) *clip = RECTL{std::max(x, edge), top - 6 - h - 4, x + w + 4, top - 6};
  return 1;
}

void bTable::getColRect(bColumn* column, RECTL* rect) const {
  if (rect == nullptr) return;
  long left = 0;
  long fixer = m_fixer;
  for (long i = 0; i < columnCount(); ++i) {
    bColumn* c = m_columns[static_cast<std::size_t>(i)];
    if (c == column) {
      if (i >= fixer) left -= m_horzOffset;
      *rect = RECTL{left, 0, left + c->m_width + 4, canvasHeight()};
      return;
    }
    left += c->m_width + 6;
  }
  // For a column that is not in the table only xLeft is set, to the unscrolled end of the last
  // column.
  rect->xLeft = left;
}

}  // namespace zor

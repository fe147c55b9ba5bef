// bTable: the partial repaints behind refreshRow, refreshCell and
// refreshColumn, drawn directly on the cell canvas (no bitmap). Nothing is
// drawn while the cell canvas is not visible. Window thread.
#include "table_internal.h"

namespace zor {

using zor::ui::detail::fillBox;
using zor::ui::detail::line;

// Repaints one row, one cell or one column straight on the visible canvas, using the current
// scroll position and selection. The row goes through the same band painter as a full repaint, the
// cell takes its rectangles from getCellRect, and the column is drawn from its heading down to the
// canvas bottom. Since no full repaint has gone before, each has to lay its own background.
long bTable::_refreshRow(long row) {
  long first = m_firstVisibleRow;
  if (row < first || row > first + _visibleRows() || row > m_rowCount || !m_cellCanvas->isVisible()) return 0;
  IGraphicContext gc(m_cellCanvas.get());
  gc.setFont(m_cellFont);
  gc.setDrawOperation(IGraphicContext::fill);
  // The last argument makes the band paint its column stripes too, which erases the row's former
  // state.
  paintRowBand(gc, row, bandTop(row), IRectangle(IPoint(), m_cellCanvas->size()), true);
  return 1;
}

long bTable::_refreshCell(long row, bColumn* column) {
  RECTL outer, inner, clip;
  // An empty clip means that the column is scrolled out of sight under the fixed ones, for example
  // a left edge of 100 and a right of 80.
  if (!getCellRect(column, row, &outer, &inner, &clip) || clip.xRight <= clip.xLeft) return 0;
  if (!m_cellCanvas->isVisible()) return 0;
  long index = columnIndex(column);
  bool fixed = index < m_fixer;
  // Set for each cell here, unlike in cellFlags, because no stripe is painted first and paintCell
  // must be able to cover the old content.
  int flags = bcfBackground;
  if (m_selectionMode == 2 && _isRowSelected(row)) flags |= bcfSelected;
  if (m_selectionMode == 1 && column->isSelected()) flags |= bcfSelected;
  if (fixed) flags |= bcfFixed;
  IGraphicContext gc(m_cellCanvas.get());
  gc.setFont(m_cellFont);
  gc.setDrawOperation(IGraphicContext::fill);
  gc.setClipRegion(IRectangle(clip));
  IRectangle cellRect(outer);
  IRectangle textRect(inner);
  paintCell(gc, row, column, cellRect, textRect, flags);
  return 1;
}

void bTable::_refreshColumn(bColumn* column) {
  long index = columnIndex(column);
  if (index < 0 || !m_cellCanvas->isVisible()) return;
  long fixer = m_fixer;
  bool fixed = index < fixer;
  long height = canvasHeight();
  long h = m_rowHeight;
  long w = column->m_width;
  long edge = 0;  // where the scrolling columns start
  long x = 0;
  for (long i = 0; i < index; ++i) {
    if (i == fixer) edge = x;
    x += m_columns[static_cast<std::size_t>(i)]->m_width + 6;
  }
  // The loop ends before index, so the first scrolling column has to record the edge here.
  if (index == fixer) edge = x;
  if (!fixed) x -= m_horzOffset;

  IGraphicContext gc(m_cellCanvas.get());
  // Keeps a partly scrolled column, heading included, off the fixed columns. A fixed column needs
  // no clip.
  if (!fixed) gc.setClipRegion(IRectangle(edge, 0, m_cellCanvas->size().width(), height));
  gc.setFont(m_titleBarFont);
  paintHeading(gc, column, IPoint(x, height - m_titleHalf - 2), fixed);

  gc.setFont(m_cellFont);
  gc.setDrawOperation(IGraphicContext::fill);
  IColor fill = IColor::white, pen = IColor::paleGray;
  stripeColors(column, fixed, fill, pen);
  bool columnSelected = m_selectionMode == 1 && column->isSelected();
  long y = height - m_titleHeight - m_titleHalf - 7;
  for (long row = m_firstVisibleRow; row <= m_rowCount && y > 0; ++row) {
    gc.setFillColor(fill).setBackgroundColor(fill);
    fillBox(gc, IPoint(x, y), IPoint(x + w + 4, y - h - 5));
    line(gc, pen, IPoint(x + w + 4, y), IPoint(x + w + 4, y - h - 5));
    line(gc, IColor::white, IPoint(x + w + 5, y), IPoint(x + w + 5, y - h - 5));
    bool selected = columnSelected || (m_selectionMode == 2 && _isRowSelected(row));
    // The stripe piece for this row has just been filled, so only a selected cell asks for a
    // background.
    int flags = (selected ? bcfSelected | bcfBackground : 0) | (fixed ? bcfFixed : 0);
    IRectangle cellRect(IPoint(x, y - h - 3), IPoint(x + w + 3, y));
    IRectangle textRect(IPoint(x + 2, y - h - 1), IPoint(x + w + 1, y - 2));
    paintCell(gc, row, column, cellRect, textRect, flags);
    IColor bottom = (flags & bcfSelected) ? IColor::white : fixed ? IColor::black : IColor::paleGray;
    line(gc, bottom, IPoint(x, y - h - 4), IPoint(x + w + 5, y - h - 4));
    y -= h + 5;
  }
  // Space is left only when the rows end above the canvas bottom; it gets the same gray that
  // paintCells uses there.
  if (y > 0) {
    gc.setFillColor(IColor::paleGray).setBackgroundColor(IColor::paleGray);
    fillBox(gc, IPoint(x, y), IPoint(x + w + 5, 0));
  }
}

}  // namespace zor

// bTable: the full repaint of the cell canvas (title bar and cells, drawn
// off screen into a memory bitmap and copied in one step) and the drawing
// shared with the partial repaints. Window thread.
//
// Only the rows whose bands meet the invalid rectangle are drawn, starting at
// the first visible row, and the selection is looked up by binary search, so
// a repaint costs the same for a hundred rows as for ten million.
#include "table_internal.h"

namespace zor {

using zor::ui::detail::fillBox;
using zor::ui::detail::line;

// Paints the whole cell canvas off screen, the title bar first and then the cells, and copies the
// finished bitmap to the window. Columns are walked from the left, and the scroll offset is
// subtracted once, on reaching the first scrolling column; clipping keeps scrolled columns from
// covering the fixed ones. Each column takes its width plus 6 pixels and each row its height plus
// 5, and the layout and mouse code count with the same steps. Colours and flags come from the
// selection mode, the column and the row list.
bool bTable::paintWindow(IPaintEvent& event) {
  IGraphicContext bitmap(m_cellCanvas->size());
  IRectangle invalid = event.rect();
  paintTitleBar(bitmap, invalid);
  paintCells(bitmap, invalid);
  event.graphicContext().copyBitmap(bitmap);
  return true;
}

// A selected column's colours win over those of a fixed one, and the scrolling colours are what
// remains.
void bTable::stripeColors(const bColumn* column, bool fixed, IColor& fill, IColor& pen) const {
  if (m_selectionMode == 1 && column->isSelected()) {
    fill = IColor::black;
    pen = IColor::paleGray;
  } else if (fixed) {
    fill = IColor::paleGray;
    pen = IColor::black;
  } else {
    fill = IColor::white;
    pen = IColor::paleGray;
  }
}

int bTable::cellFlags(const bColumn* column, bool fixed, bool selectedRow) const {
  // Only a selected row asks for a background of its own, since it runs across the column stripes.
  // A selected or fixed column already has its colour from the stripe.
  int flags = (m_selectionMode == 2 && selectedRow) ? bcfSelected | bcfBackground : 0;
  if (fixed) flags |= bcfFixed;
  if (m_selectionMode == 1 && column->isSelected()) flags |= bcfSelected;
  return flags;
}

void bTable::drawFixerMarker(IGraphicContext& gc, const IPoint& cursor) {
  long x = cursor.x();
  long y = cursor.y();
  long half = m_titleHalf / 2;
  // The triangle points down at the split. With m_titleHalf 10 and the cursor at (100, 288), the
  // tip is (98, 287) and the upper corners are (93, 299) and (103, 299).
  IPoint corners[] = {IPoint(x - 2, y - 1), IPoint(x - half - 2, y + m_titleHalf + 1),
                      IPoint(x + half - 2, y + m_titleHalf + 1)};
  IGraphicContext::DrawOperation operation = gc.drawOperation();
  gc.setPenColor(IColor::black).setFillColor(IColor::black).setDrawOperation(IGraphicContext::fillAndFrame);
  gc.drawPolygon(corners, 3);
  gc.setDrawOperation(operation);
}

void bTable::paintHeading(IGraphicContext& gc, bColumn* column, const IPoint& cursor, bool fixed) {
  long x = cursor.x();
  long y = cursor.y();
  long w = column->m_width;
  long t = m_titleHeight;
  // The cursor is the heading's upper left corner, so the rectangles extend downwards by
  // subtracting from y.
  IRectangle titleRect(cursor, IPoint(x + w + 3, y - t - 3));
  IRectangle textRect(IPoint(x + 2, y - 2), IPoint(x + w + 1, y - t - 1));
  bool selected = m_selectionMode == 1 && column->isSelected();
  int flags = bcfBackground | (fixed ? bcfFixed : 0) | (selected ? bcfSelected : 0);
  column->drawTitle(gc, titleRect, textRect, flags);
  // The black and white lines take the last two pixels of the column's pitch; the next heading
  // starts at x + w + 6.
  line(gc, IColor::black, IPoint(x + w + 4, y), IPoint(x + w + 4, y - t - 4));
  line(gc, IColor::white, IPoint(x + w + 5, y), IPoint(x + w + 5, y - t - 4));
  line(gc, selected ? IColor::white : IColor::black, IPoint(x, y - t - 4), IPoint(x + w + 4, y - t - 4));
}

void bTable::paintTitleBar(IGraphicContext& gc, IRectangle& invalid) {
  long height = canvasHeight();
  long t = m_titleHeight;
  long t2 = m_titleHalf;
  long fixer = m_fixer;
  gc.setFont(m_titleBarFont);
  gc.setTextAlignment(IGraphicContext::alignCenter, IGraphicContext::alignBaseline);
  gc.setFillColor(IColor::paleGray).setBackgroundColor(IColor::paleGray);
  fillBox(gc, IPoint(invalid.left(), height - t2), IPoint(invalid.right(), height));
  line(gc, IColor::black, IPoint(invalid.left(), height - t2 - 1), IPoint(invalid.right(), height - t2 - 1));

  IPoint cursor(0, height - t2 - 2);
  for (long i = 0; i < columnCount(); ++i) {
    bColumn* column = m_columns[static_cast<std::size_t>(i)];
    if (i == fixer) {
      // The marker is drawn before the clip is set and the offset subtracted, so it stays at the
      // split however far the columns are scrolled. From here on the clip protects the fixed
      // headings.
      drawFixerMarker(gc, cursor);
      gc.setClipRegion(IRectangle(cursor.x(), invalid.bottom(), invalid.right(), invalid.top()));
      cursor.setX(cursor.x() - m_horzOffset);
    }
    // A heading wholly left of the invalid area is not drawn, but the cursor must still move past
    // it.
    if (cursor.x() + column->m_width + 6 >= invalid.left()) paintHeading(gc, column, cursor, i < fixer);
    cursor.setX(cursor.x() + column->m_width + 6);
  }
  long bottom = cursor.y() - t - 4;
  gc.setFillColor(IColor::paleGray).setBackgroundColor(IColor::paleGray);
  if (cursor.x() < invalid.right()) {
    fillBox(gc, cursor, IPoint(invalid.right(), bottom));
    line(gc, IColor::black, IPoint(invalid.right(), bottom), IPoint(cursor.x(), bottom));
  }
  // paintCells goes on with the same context, so the clip for the scrolling headings must not stay
  // behind.
  gc.clearClipRegion();
}

void bTable::paintTitleBar() {
  if (!m_cellCanvas->isVisible()) return;
  IGraphicContext gc(m_cellCanvas.get());
  // Drawn straight on the canvas, with the whole canvas standing in for the invalid rectangle.
  IRectangle whole(IPoint(), m_cellCanvas->size());
  paintTitleBar(gc, whole);
}

void bTable::paintCells(IGraphicContext& gc, IRectangle& invalid) {
  long h = m_rowHeight;
  long top = canvasHeight() - m_titleHeight - m_titleHalf - 7;
  long fixer = m_fixer;
  gc.setFont(m_cellFont);
  gc.setDrawOperation(IGraphicContext::fill);

  // Column stripes: scrolled columns never overdraw the fixed ones.
  long x = 0;
  long drawn = 0;
  for (long i = 0; i < columnCount() && x < invalid.right(); ++i) {
    bColumn* column = m_columns[static_cast<std::size_t>(i)];
    long w = column->m_width;
    if (i == fixer) x -= m_horzOffset;
    // The variable drawn is the right end of what is already painted. With one fixed column of
    // pitch 50 and an offset of 30, a scrolling column of width 54 starts at x 20 and ends at 80,
    // so it is clipped to 50 to 80. One that ends at or before 50 is skipped.
    if (x + w + 6 > drawn) {
      gc.setClipRegion(
          IRectangle(drawn, invalid.bottom(), std::min(x + w + 6, invalid.right()), invalid.top()));
      IColor fill = IColor::white, pen = IColor::paleGray;
      stripeColors(column, i < fixer, fill, pen);
      gc.setFillColor(fill).setBackgroundColor(fill);
      fillBox(gc, IPoint(x, top), IPoint(x + w + 4, invalid.bottom()));
      line(gc, pen, IPoint(x + w + 4, top), IPoint(x + w + 4, invalid.bottom()));
      line(gc, IColor::white, IPoint(x + w + 5, top), IPoint(x + w + 5, invalid.bottom()));
      drawn = x + w + 6;
    }
    x += w + 6;
  }
  gc.clearClipRegion();
  if (x < invalid.right()) {
    gc.setFillColor(IColor::white).setBackgroundColor(IColor::white).setPenColor(IColor::white);
    fillBox(gc, IPoint(x, top), IPoint(invalid.right(), invalid.bottom()));
  }

  long n = m_rowCount;
  long y = top;
  for (long row = m_firstVisibleRow; row <= n && y + 5 >= invalid.bottom(); ++row) {
    // A row above the invalid area only moves y down. The stripes are already painted, so the band
    // is asked not to fill them.
    if (invalid.top() >= y - h - 5) paintRowBand(gc, row, y, invalid, false);
    y -= h + 5;
  }
  // Here y is the lower end of the last row passed. If the loop stopped because the rows ran out,
  // the space left below is filled gray.
  line(gc, IColor::black, IPoint(invalid.left(), y), IPoint(invalid.right(), y));
  if (y > invalid.bottom()) {
    gc.setFillColor(IColor::paleGray).setBackgroundColor(IColor::paleGray);
    fillBox(gc, IPoint(invalid.left(), y - 1), IPoint(invalid.right(), invalid.bottom()));
  }
}

// One row band: its cells (and, for a partial repaint, the column stripes
// behind them) from the left, skipping columns left of the area or under the
// fixed columns, up to the area's right edge.
void bTable::paintRowBand(IGraphicContext& gc, long row, long top, const IRectangle& area, bool fillStripes) {
  long h = m_rowHeight;
  long fixer = m_fixer;
  // The binary search needs m_selectedRows in ascending order, which the row methods keep by
  // inserting each row at its sorted place.
  bool selectedRow =
      m_selectionMode == 2 && std::binary_search(m_selectedRows.begin(), m_selectedRows.end(), row);
  long x = 0;
  long drawn = 0;
  for (long i = 0; i < columnCount() && x < area.right(); ++i) {
    bColumn* column = m_columns[static_cast<std::size_t>(i)];
    long w = column->m_width;
    if (i == fixer) x -= m_horzOffset;
    if (x + w + 3 < area.left() || x + w + 3 < drawn) {
      x += w + 6;
      continue;
    }
    bool fixed = i < fixer;
    // The clip starts at drawn, so a partly hidden column shows only the part to the right of the
    // fixed ones.
    gc.setClipRegion(IRectangle(IPoint(drawn, top - h - 4), IPoint(x + w + 6, top + 1)));
    if (fillStripes) {
      IColor fill = IColor::white, pen = IColor::paleGray;
      stripeColors(column, fixed, fill, pen);
      gc.setFillColor(fill).setBackgroundColor(fill);
      fillBox(gc, IPoint(x, top), IPoint(x + w + 4, top - h - 5));
      line(gc, pen, IPoint(x + w + 4, top), IPoint(x + w + 4, top - h - 5));
      line(gc, IColor::white, IPoint(x + w + 5, top), IPoint(x + w + 5, top - h - 5));
    }
    IRectangle cellRect(IPoint(x, top - h - 3), IPoint(x + w + 3, top));
    IRectangle textRect(IPoint(x + 2, top - h - 1), IPoint(x + w + 1, top - 2));
    int flags = cellFlags(column, fixed, selectedRow);
    paintCell(gc, row, column, cellRect, textRect, flags);
    IColor bottom = (flags & bcfSelected) ? IColor::white
                    : (flags & bcfFixed)  ? IColor::black
                                          : IColor::paleGray;
    line(gc, bottom, IPoint(x, top - h - 4), IPoint(x + w + 5, top - h - 4));
    gc.clearClipRegion();
    drawn = x + w + 6;
    x += w + 6;
  }
  // Drawn after the cells, which would otherwise paint over the frame.
  if (row == m_keyboardCursor) drawKeyboardCursor(gc, top, area, selectedRow);
}

// The keyboard cursor: a frame around the row's cells, white on a selected
// row, black on others.
void bTable::drawKeyboardCursor(IGraphicContext& gc, long top, const IRectangle& area, bool selectedRow) {
  long right = 0;
  for (bColumn* column : m_columns) right += column->m_width + 6;
  // The frame ends with the last column or at the canvas edge: 400 pixels of columns at offset 50
  // on a 300 pixel canvas give 300.
  right = std::min(right - m_horzOffset, m_cellCanvas->size().width());
  IRectangle band(IPoint(0, top - m_rowHeight - 4), IPoint(right, top + 1));
  gc.setClipRegion(band & area);
  IGraphicContext::DrawOperation operation = gc.drawOperation();
  gc.setPenColor(selectedRow ? IColor::white : IColor::black).setDrawOperation(IGraphicContext::frame);
  gc.drawRectangle(IRectangle(IPoint(1, top - m_rowHeight - 3), IPoint(right - 1, top)));
  // Further rows are painted with this context and expect the caller's operation, not the frame
  // set above.
  gc.setDrawOperation(operation);
  gc.clearClipRegion();
}

void bTable::paintCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect,
                       IRectangle& textRect, int flags) {
  if (cellRect.isEmpty() || m_paintHandler == nullptr) return;
  // A result other than 0 from the handler means the cell needs nothing more. On 0 the plain
  // background is filled in, but only if bcfBackground asks for it; otherwise the stripe stays
  // visible.
  if (m_paintHandler->drawCell(gc, row, column, cellRect, textRect, flags) != 0 ||
      (flags & bcfBackground) == 0)
    return;
  IColor fill = (flags & bcfSelected) ? IColor::black : (flags & bcfFixed) ? IColor::paleGray : IColor::white;
  gc.setFillColor(fill).setBackgroundColor(fill);
  gc.fillRectangle(cellRect);
}

}  // namespace zor

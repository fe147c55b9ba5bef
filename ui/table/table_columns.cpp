// bTable: columns (adding, inserting, detaching, moving, selecting), the
// fixer, sizes, styles and fonts. Window thread, except shiftColumnLeft and
// shiftColumnRight, which the owner calls on the window thread too.
#include "table_internal.h"

namespace zor {

// Width is taken from querySize() before the column joins m_columns, so no walk of the list meets
// it without one. With no rows the repaint is skipped.
bColumn* bTable::_addColumn(const char* title, void* data, int style) {
  auto* column = new bColumn(this, title, data, style);
  column->m_width = column->querySize();
  m_columns.push_back(column);
  if (m_rowCount > 0) repaintCanvas();
  return column;
}

// When before is null or not in the list, std::find yields end() and the new column goes last,
// just as _addColumn would place it.
bColumn* bTable::_insertColumn(bColumn* before, const char* title, void* data, int style) {
  auto* column = new bColumn(this, title, data, style);
  column->m_width = column->querySize();
  auto at = std::find(m_columns.begin(), m_columns.end(), before);
  m_columns.insert(at, column);
  if (m_rowCount > 0) repaintCanvas();
  return column;
}

// Takes the column out of the list without freeing it. A column that is not in the list changes
// nothing and causes no repaint.
void bTable::_deleteColumn(bColumn* column, int flags) {
  auto at = std::find(m_columns.begin(), m_columns.end(), column);
  if (at == m_columns.end()) return;
  m_columns.erase(at);
  if (m_currentColumn == column) {  // the caller owns it now: no drag may reach it
    m_currentColumn = nullptr;
    m_dragMode = 0;
  }
  if (flags & btfRepaint) repaintCanvas();
}

void bTable::shiftColumnLeft(bColumn* column) {
  long index = columnIndex(column);
  // Keeps the first column in place, since it has no left neighbour, and rejects a negative index.
  // Nothing is repainted here; mouseMoved() paints the title bar after its shifts.
  if (index > 0)
    std::swap(m_columns[static_cast<std::size_t>(index)], m_columns[static_cast<std::size_t>(index - 1)]);
}

void bTable::shiftColumnRight(bColumn* column) {
  long index = columnIndex(column);
  if (index >= 0 && index + 1 < columnCount())
    std::swap(m_columns[static_cast<std::size_t>(index)], m_columns[static_cast<std::size_t>(index + 1)]);
}

void bTable::_selectColumn(bColumn* column, int flags) {
  if (column == nullptr) return;
  // Without multiple selection the other selected columns are cleared first, and so is this one,
  // which is why its bit is set only afterwards.
  if ((m_style & btsMultiColumnSelect) == 0) _deselectAllColumns(flags);
  column->m_selection |= 1;
  _refreshColumn(column);
}

void bTable::_deselectColumn(bColumn* column, int flags) {
  if (column == nullptr || !column->isSelected()) return;
  column->m_selection = 0;
  if (flags & btfRepaint) _refreshColumn(column);
}

void bTable::_deselectAllColumns(int flags) {
  // Gathered first, so that the walk over m_columns has ended before any _deselectColumn() call
  // refreshes the screen.
  std::vector<bColumn*> selected;
  for (bColumn* column : m_columns)
    if (column->isSelected()) selected.push_back(column);
  for (bColumn* column : selected) _deselectColumn(column, flags);
}

void bTable::_showColumn(bColumn*) { repaintCanvas(); }

long bTable::_querySize(bColumn* column) { return column ? column->querySize() : 0; }

// Sums querySize(), not the current m_width, plus a gap of 6 per column: sizes 40 and 60 give 46 +
// 66 = 112.
long bTable::_queryWidth() {
  long sum = 0;
  for (bColumn* column : m_columns) sum += column->querySize() + 6;
  return sum;
}

void bTable::_setFixer(long n, int flags) {
  // Compared as unsigned numbers: a negative count counts as too large.
  m_fixer = static_cast<unsigned long>(columnCount()) < static_cast<unsigned long>(n) ? 1 : n;
  // A new fixer changes what scrolls: laid out again as a click on the
  // fixer strip does (scroll range, visible width, the bar's place).
  m_horzOffset = 0;
  layout();
  if (flags & btfRepaint) repaintCanvas();
}

long bTable::_getFixer() { return m_fixer; }

void bTable::_resizeColumn(bColumn* column, long width, int flags) {
  if (column == nullptr) return;
  column->m_width = width;
  if (flags & btfRepaint) repaintCanvas();
}

void bTable::_resizeRow(long height, int flags) {
  m_rowHeight = height;
  if (flags & btfRepaint) repaintCanvas();
}

void bTable::_resizeTitleBar(long height, int flags) {
  m_titleHeight = height;
  if (flags & btfRepaint) repaintCanvas();
}

long bTable::_style(bColumn* column) { return column ? column->m_style : 0; }

void bTable::_setStyle(bColumn* column, long style) {
  if (column != nullptr) column->m_style = style;
}

long bTable::_style() { return m_style; }

void bTable::_setStyle(long style) {
  m_style = style;
  repaintCanvas();
}

long bTable::_setCellFont(IFont* font, int flags) {
  m_cellFont = *font;
  // The unrounded height is kept beside the rounded one because row drags add to it: 10 points at
  // scale 1.25 give 12.5 exact and 13 shown. Both are set before layout() runs.
  m_rowHeightExact = static_cast<float>(m_cellFont.pointSize()) * m_fontScale;
  m_rowHeight = static_cast<long>(m_rowHeightExact + 0.5f);
  applyFontRestriction(m_cellFont);
  layout();
  if (flags & btfRepaint) repaintCanvas();
  return 0;
}

// Hands out the address of the table's own font, so a later _setCellFont() changes what the caller
// sees through it.
IFont* bTable::_cellFont() { return &m_cellFont; }

long bTable::_setTitleBarFont(IFont* font, int flags) {
  m_titleBarFont = *font;
  m_titleHeightExact = static_cast<float>(m_titleBarFont.pointSize()) * m_fontScale;
  m_titleHeight = static_cast<long>(m_titleHeightExact + 0.5f);
  applyFontRestriction(m_titleBarFont);
  layout();
  if (flags & btfRepaint) repaintCanvas();
  return 0;
}

IFont* bTable::_titleBarFont() { return &m_titleBarFont; }

void* bTable::_contents(bColumn* column) { return contents(column); }

long bTable::_isColumnSelected(bColumn* column) { return isColumnSelected(column) ? 1 : 0; }

// Columns before the fixer stay put and the rest shift left by m_horzOffset. With widths 50 and
// 80, fixer 1 and offset 20, x below 50 hits the first column and 50 to 115 the second; from 116
// on the result is null. A point in a gap counts for the column to its right.
bColumn* bTable::_getColumn(IPoint point) {
  long x = 0;
  long fixer = m_fixer;
  for (long i = 0; i < columnCount(); ++i) {
    bColumn* column = m_columns[static_cast<std::size_t>(i)];
    if (i == fixer) x -= m_horzOffset;
    x += column->m_width;
    if (point.x() < x) return column;
    x += 6;
  }
  return nullptr;
}

// Sets any when at least one column has the style, even if its width came out the same. Layout and
// repainting are left to the caller.
void bTable::widthsFollowTitles(bool& any) {
  any = false;
  for (bColumn* column : m_columns) {
    if (column->m_style & bcsWidthFollowsTitle) {
      column->m_width = column->querySize();
      any = true;
    }
  }
}

}  // namespace zor

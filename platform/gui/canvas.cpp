// ICanvas and IMultiCellCanvas: plain and grid-arranging container windows.
#include <algorithm>

#include "thread_loop.h"
#include "zor/gui/icanvas.h"

namespace zor {

// Arranges child windows on a grid of columns and rows, both counted from 1. A change to cells,
// tracks or children goes through markDistorted, which defers one layout to the thread loop, so a
// run of changes costs one arrangement; sizeChanged lays out at once. arrange asks trackSizes for
// the pixel size of each column and row, then moves each window into the rectangle its cell spans.
// Row 1 lies at the top although window coordinates grow upward.
ICanvas::ICanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : IWindow(id, parent, owner, rect) {}

ICanvas::~ICanvas() = default;

IMultiCellCanvas::IMultiCellCanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : ICanvas(id, parent, owner, rect) {}

IMultiCellCanvas::~IMultiCellCanvas() = default;

IMultiCellCanvas& IMultiCellCanvas::addToCell(IWindow* window, unsigned long column, unsigned long row,
                                              unsigned long columnSpan, unsigned long rowSpan) {
  if (window == nullptr || column == 0 || row == 0) return *this;
  // A window holds at most one cell: adding a window from (1,1) again at (3,2) moves it there.
  removeFromCell(window);
  // A span of 0 counts as 1, so a cell covers at least its own track.
  m_cells.push_back(Cell{window, column, row, std::max(1UL, columnSpan), std::max(1UL, rowSpan)});
  markDistorted();
  return *this;
}

bool IMultiCellCanvas::removeFromCell(IWindow* window) {
  auto it =
      std::find_if(m_cells.begin(), m_cells.end(), [window](const Cell& c) { return c.window == window; });
  if (it == m_cells.end()) return false;
  m_cells.erase(it);
  markDistorted();
  return true;
}

IWindow* IMultiCellCanvas::removeFromCell(unsigned long column, unsigned long row) {
  IWindow* window = windowAt(column, row);
  if (window) removeFromCell(window);
  return window;
}

// Matches only the cell where a window starts. A window at column 2 with a span of 2 is not found
// under column 3.
IWindow* IMultiCellCanvas::windowAt(unsigned long column, unsigned long row) const {
  for (const Cell& cell : m_cells)
    if (cell.column == column && cell.row == row) return cell.window;
  return nullptr;
}

IMultiCellCanvas& IMultiCellCanvas::setColumnWidth(unsigned long column, long width, bool expandable) {
  m_columns[column] = Track{std::max(0L, width), expandable};
  markDistorted();
  return *this;
}

IMultiCellCanvas& IMultiCellCanvas::setRowHeight(unsigned long row, long height, bool expandable) {
  m_rows[row] = Track{std::max(0L, height), expandable};
  markDistorted();
  return *this;
}

// Gives the width that was set, not the arranged one; a column that was never set gives 0.
long IMultiCellCanvas::columnWidth(unsigned long column) const {
  auto it = m_columns.find(column);
  return it == m_columns.end() ? 0 : it->second.size;
}

long IMultiCellCanvas::rowHeight(unsigned long row) const {
  auto it = m_rows.find(row);
  return it == m_rows.end() ? 0 : it->second.size;
}

bool IMultiCellCanvas::isColumnExpandable(unsigned long column) const {
  auto it = m_columns.find(column);
  return it != m_columns.end() && it->second.expandable;
}

bool IMultiCellCanvas::isRowExpandable(unsigned long row) const {
  auto it = m_rows.find(row);
  return it != m_rows.end() && it->second.expandable;
}

void IMultiCellCanvas::markDistorted() {
  // The flag shows that a layout is already queued. arrange clears it, so a deferred call that
  // comes after a layout from sizeChanged finds nothing to do.
  if (m_distorted) return;
  m_distorted = true;
  std::shared_ptr<bool> alive = aliveToken();
  loop().defer([this, alive] {
    // The token is tested first, because the canvas may be gone by now and the other two tests
    // read its members.
    if (*alive && isValid() && m_distorted) layout();
  });
}

void IMultiCellCanvas::layout() { arrange(); }

void IMultiCellCanvas::sizeChanged(const ISize&) { layout(); }

void IMultiCellCanvas::childRemoved(IWindow& child) {
  std::erase_if(m_cells, [&child](const Cell& c) { return c.window == &child; });
  markDistorted();
}

void IMultiCellCanvas::childVisibilityChanged(IWindow&) { markDistorted(); }

// Sizes of columns (or rows) 1..n, index 0 unused.
std::vector<long> IMultiCellCanvas::trackSizes(const std::map<unsigned long, Track>& tracks, bool columns,
                                               long available) const {
  unsigned long count = tracks.empty() ? 0 : tracks.rbegin()->first;
  for (const Cell& cell : m_cells)
    count = std::max(count, (columns ? cell.column + cell.columnSpan : cell.row + cell.rowSpan) - 1);
  std::vector<long> sizes(count + 1, 0);
  std::vector<bool> expandable(count + 1, false);
  for (const auto& [index, track] : tracks) {
    sizes[index] = track.size;
    expandable[index] = track.expandable;
  }
  for (const Cell& cell : m_cells) {
    // Only windows within a single track raise its size to their minimum; a spanning window takes
    // what its tracks add up to.
    if ((columns ? cell.columnSpan : cell.rowSpan) != 1) continue;
    unsigned long index = columns ? cell.column : cell.row;
    ISize minimum = cell.window->minimumSize();
    sizes[index] = std::max(sizes[index], columns ? minimum.width() : minimum.height());
  }
  long used = 0;
  long expanders = 0;
  for (unsigned long i = 1; i <= count; ++i) {
    used += sizes[i];
    if (expandable[i]) ++expanders;
  }
  long extra = available - used;
  // Spare room goes to the expandable tracks. With 30 left over for 4 of them, share is 7 and rest
  // is 2, so the last gets 9. If the tracks need more than there is, nothing shrinks.
  if (extra > 0 && expanders > 0) {
    long share = extra / expanders;
    long rest = extra - share * expanders;
    for (unsigned long i = 1; i <= count; ++i) {
      if (!expandable[i]) continue;
      sizes[i] += share;
      if (--expanders == 0) sizes[i] += rest;  // the last expandable one takes the remainder
    }
  }
  return sizes;
}

void IMultiCellCanvas::arrange() {
  // Cleared before the moves, so that a change made during them can queue a new layout.
  m_distorted = false;
  std::vector<long> widths = trackSizes(m_columns, true, size().width());
  std::vector<long> heights = trackSizes(m_rows, false, size().height());
  // Walks a copy, since a move can lead to changes in m_cells and would invalidate the iteration.
  std::vector<Cell> cells = m_cells;
  std::shared_ptr<bool> alive = aliveToken();
  for (const Cell& cell : cells) {
    // A move can also end the canvas itself; this must be known before m_cells is read again.
    if (!*alive) return;
    if (std::none_of(m_cells.begin(), m_cells.end(),
                     [&cell](const Cell& c) { return c.window == cell.window; }))
      continue;  // taken out by an earlier move
    long x = 0;
    for (unsigned long c = 1; c < cell.column; ++c) x += widths[c];
    long width = 0;
    for (unsigned long c = cell.column; c < cell.column + cell.columnSpan; ++c) width += widths[c];
    // Rows are taken off from the top. In a canvas 100 high with rows of 20 and 30, row 2 runs
    // from 80 down to 50.
    long top = size().height();
    for (unsigned long r = 1; r < cell.row; ++r) top -= heights[r];
    long height = 0;
    for (unsigned long r = cell.row; r < cell.row + cell.rowSpan; ++r) height += heights[r];
    cell.window->moveSizeTo(IRectangle(x, top - height, x + width, top));
  }
}

}  // namespace zor

// moveInGrid and the keyboard cursor's frame.
#include "views/grid_keys.h"

#include <algorithm>

namespace {

// Every row from one cursor row to the other is selected: one repaint.
void selectPassedRows(bTable& table, long from, long to) {
  if (from < 1 || to < 1 || from == to) return;
  for (long row = std::min(from, to); row <= std::max(from, to); ++row)
    if (!table.isRowSelected(row)) table.selectRow(row, 2);
  table.cellCanvas()->refresh();
}

bool moveCursor(bTable& table, unsigned long key, int select) {
  switch (key) {
    case IKeyboardEvent::up: return table.keyboardCursorUp(select), true;
    case IKeyboardEvent::down: return table.keyboardCursorDown(select), true;
    case IKeyboardEvent::pageUp: return table.keyboardPageUp(select), true;
    case IKeyboardEvent::pageDown: return table.keyboardPageDown(select), true;
    case IKeyboardEvent::home: return table.keyboardCursorHome(select), true;
    case IKeyboardEvent::end: return table.keyboardCursorEnd(select), true;
    default: return false;
  }
}

}  // namespace

bool moveInGrid(bTable& table, IKeyboardEvent& event, bool withShiftSelect) {
  switch (event.virtualKey()) {
    case IKeyboardEvent::space: return table.keyboardSpaceBar(), true;
    case IKeyboardEvent::left: return table.keyboardCursorLeft(), true;
    case IKeyboardEvent::right: return table.keyboardCursorRight(), true;
    default: break;
  }
  const int select = withShiftSelect && event.isShiftDown() ? 1 : 0;
  const long before = table.getKeyboardCursor();
  if (!moveCursor(table, event.virtualKey(), select)) return false;
  const long after = table.getKeyboardCursor();
  if (select) selectPassedRows(table, before, after);
  // The frame moves: both rows again (a page that did not scroll repaints neither).
  if (before > 0 && before != after) table.refreshRow(before, 1);
  if (after > 0) table.refreshRow(after, 1);
  return true;
}

void drawKeyboardCursor(IGraphicContext& gc, bTable& table, long row, bColumn* column, const IRectangle& cellRect) {
  if (row < 1 || row != table.getKeyboardCursor()) return;
  const long left = cellRect.left(), right = cellRect.right() - 1;
  const long bottom = cellRect.bottom(), top = cellRect.top() - 1;
  gc.setPenColor(IColor::black);
  gc.drawLine(IPoint(left, bottom), IPoint(right, bottom));
  gc.drawLine(IPoint(left, top), IPoint(right, top));
  const long index = table.columnIndex(column);
  if (index == 0) gc.drawLine(IPoint(left, bottom), IPoint(left, top));
  if (index == table.columnCount() - 1) gc.drawLine(IPoint(right, bottom), IPoint(right, top));
}

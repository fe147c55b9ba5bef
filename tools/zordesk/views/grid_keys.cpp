// moveInGrid: one key, one table operation, and the cursor rows repainted.
#include "views/grid_keys.h"

namespace {

// Turns one key press into one table operation and tells the caller whether the key was used.
// Space, Left and Right go straight to the table and return at once. For the others the cursor row
// is read before and after the move, so that both the row left and the row reached can be
// repainted. An unknown key falls through both switches and returns false without a repaint.
bool moveCursor(bTable& table, unsigned long key, int select) {
  switch (key) {
    case IKeyboardEvent::up:
      table.keyboardCursorUp(select);
      return true;
    case IKeyboardEvent::down:
      table.keyboardCursorDown(select);
      return true;
    case IKeyboardEvent::pageUp:
      table.keyboardPageUp(select);
      return true;
    case IKeyboardEvent::pageDown:
      table.keyboardPageDown(select);
      return true;
    case IKeyboardEvent::home:
      table.keyboardCursorHome(select);
      return true;
    case IKeyboardEvent::end:
      table.keyboardCursorEnd(select);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool moveInGrid(bTable& table, IKeyboardEvent& event, bool withShiftSelect) {
  switch (event.virtualKey()) {
    case IKeyboardEvent::space:
      table.keyboardSpaceBar();
      return true;
    case IKeyboardEvent::left:
      table.keyboardCursorLeft();
      return true;
    case IKeyboardEvent::right:
      table.keyboardCursorRight();
      return true;
    default:
      break;
  }
  const long before = table.getKeyboardCursor();
  // The select flag is 1 only when the grid allows it and Shift is down; otherwise Shift is
  // ignored.
  if (!moveCursor(table, event.virtualKey(), withShiftSelect && event.isShiftDown() ? 1 : 0)) return false;
  const long after = table.getKeyboardCursor();
  // The frame moves: both rows again (a page that did not scroll repaints neither).
  if (before > 0 && before != after) table.refreshRow(before, 1);
  // A cursor value of 0 or less names no row and is skipped. The row reached is repainted even
  // when the cursor stayed where it was.
  if (after > 0) table.refreshRow(after, 1);
  return true;
}

// moveInGrid: one key, one table operation, and the cursor rows repainted.
#include "views/grid_keys.h"

namespace {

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
  const long before = table.getKeyboardCursor();
  if (!moveCursor(table, event.virtualKey(), withShiftSelect && event.isShiftDown() ? 1 : 0)) return false;
  const long after = table.getKeyboardCursor();
  // The frame moves: both rows again (a page that did not scroll repaints neither).
  if (before > 0 && before != after) table.refreshRow(before, 1);
  if (after > 0) table.refreshRow(after, 1);
  return true;
}

// moveInGrid: one key, one table operation.
#include "views/grid_keys.h"

bool moveInGrid(bTable& table, IKeyboardEvent& event) {
  int select = event.isShiftDown() ? 1 : 0;
  switch (event.virtualKey()) {
    case IKeyboardEvent::up: return table.keyboardCursorUp(select), true;
    case IKeyboardEvent::down: return table.keyboardCursorDown(select), true;
    case IKeyboardEvent::pageUp: return table.keyboardPageUp(select), true;
    case IKeyboardEvent::pageDown: return table.keyboardPageDown(select), true;
    case IKeyboardEvent::home: return table.keyboardCursorHome(select), true;
    case IKeyboardEvent::end: return table.keyboardCursorEnd(select), true;
    case IKeyboardEvent::space: return table.keyboardSpaceBar(), true;
    case IKeyboardEvent::left: return table.keyboardCursorLeft(), true;
    case IKeyboardEvent::right: return table.keyboardCursorRight(), true;
    default: return false;
  }
}

// moveInGrid: the keys every grid of the desktop shares. Up, Down, PgUp,
// PgDn, Home and End move the keyboard cursor (with Shift the table selects
// every row passed, the starting row included), Space selects or deselects
// the cursor row alone, Left and Right scroll the columns after the fixed
// ones by a page. The table frames the cursor row; the rows the cursor left
// and reached are repainted, so the frame follows a move that scrolls
// nothing.
//
// Threads: the table's window thread.
#pragma once

#include "zor/zoruil.h"

// Carries out the key on the table; false when it is none of these.
// withShiftSelect false: Shift moves as without it (a grid that selects
// nothing from the keyboard).
bool moveInGrid(bTable& table, IKeyboardEvent& event, bool withShiftSelect = true);

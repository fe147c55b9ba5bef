// The keys and the keyboard cursor every grid of the desktop shares.
// moveInGrid: Up, Down, PgUp, PgDn, Home and End move the keyboard cursor
// (with Shift they select every row passed, the starting row included),
// Space selects or deselects the cursor row alone, Left and Right scroll the
// columns after the fixed ones by a page. drawKeyboardCursor frames the
// cursor row, so that one sees which row the keys act on.
//
// Threads: the table's window thread.
#pragma once

#include "zor/zoruil.h"

// Carries out the key on the table; false when it is none of these.
// withShiftSelect false: Shift moves as without it (a grid that selects
// nothing from the keyboard).
bool moveInGrid(bTable& table, IKeyboardEvent& event, bool withShiftSelect = true);
// Draws the edges of the cell that frame the row when it is the cursor row;
// call it last in drawCell.
void drawKeyboardCursor(IGraphicContext& gc, bTable& table, long row, bColumn* column, const IRectangle& cellRect);

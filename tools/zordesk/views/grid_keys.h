// moveInGrid: the keys every quote grid of the desktop shares. Up, Down,
// PgUp, PgDn, Home and End move the keyboard cursor (Shift: and select the
// rows passed), Space selects or deselects the cursor row alone, Left and
// Right scroll the columns after the fixed ones by a page.
//
// Threads: the table's window thread.
#pragma once

#include "zor/zoruil.h"

// Carries out the key on the table; false when it is none of these.
bool moveInGrid(bTable& table, IKeyboardEvent& event);

// Column widths after a font change, for every table of the desktop. A
// column's texts grow and shrink with the font: each width is scaled by how
// much wider the digits are in the new font than in the old one, and is at
// least the table's optimal width for the column (what its handler measures:
// the texts of the first rows and the title; the title alone without one),
// so a value that was shown whole stays whole and a column the user made
// wider stays wider in proportion.
//
// Thread: the table's window thread.
#pragma once

#include "zor/zoruil.h"

// After the cell font changed from before to the table's cell font.
void refitColumnsToCellFont(bTable& table, const IFont& before);
// After the title font changed: no column narrower than its title.
void refitColumnsToTitleFont(bTable& table);

// Whether two fonts draw alike (face, size, style).
bool sameFont(const IFont& a, const IFont& b);

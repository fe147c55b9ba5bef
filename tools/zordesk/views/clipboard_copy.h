// Copying a table's rows for other programs: the clipboard on a copy command,
// and the primary selection (what X11 programs paste with the middle button)
// whenever the selected rows change. A refused copy is told to the user
// through the notice the desktop sets.
//
// Thread: the window thread.
#pragma once

#include <functional>
#include <string>

// Where a refused copy is told (the status bar); null: standard error only.
void setCopyNotice(std::function<void(const std::string&)> notice);
// Puts the rows' text on the clipboard.
void copyRows(const std::string& text);
// Offers the selected rows' text as the primary selection (nothing for none).
void offerSelection(const std::string& text);

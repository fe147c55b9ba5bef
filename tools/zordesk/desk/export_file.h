// ExportFile: where the desktop's exports go and how they are written. A
// file is written whole: into a temporary file beside it, flushed to disk,
// then renamed over the name, so a reader never sees half a file and a
// failed export leaves the old file as it was.
//
// Threads: any.
#pragma once

#include <string>

// $XDG_DOCUMENTS_DIR when it names a directory, else $HOME, else ".".
std::string defaultExportDirectory();

// The path a typed name stands for: a relative name lies in the default
// export directory; "" for a name that is empty or ends in '/'.
std::string exportPath(const std::string& typedName);

// Writes bytes as the file at path; "" when done, else why not.
std::string writeFileWhole(const std::string& path, const std::string& bytes);

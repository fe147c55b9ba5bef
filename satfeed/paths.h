// How the receiver's backslash paths map onto Linux: a backslash (and a
// slash) separates directories, there are no drives (a name with a drive
// letter names a drive that cannot be selected), and a transmitted name is
// confined to the directory it is delivered into. Directories are kept as
// Linux paths ending in '/'. Pure functions apart from CreatePathDirs.
#pragma once

#include <string>
#include <string_view>

namespace satfeed {

// Backslashes become slashes.
std::string toLinuxPath(std::string_view systemPath);

// Appends a '/' when the directory does not end in one.
std::string withFinalSlash(std::string directory);

// "X:..." with a letter X.
bool hasDriveLetter(std::string_view systemPath);

// The last component of a system path (after the last '\', '/' or ':').
std::string_view fileNameAndExtension(std::string_view systemPath);

// True when the relative name stays inside the directory it is appended to:
// not absolute, no ".." component, and it names a file (last component not
// empty, "." or "..").
bool isConfinedName(std::string_view linuxName);

// Creates every directory level of path (all of it when it ends in '/', the
// levels of its directory otherwise); errors are ignored.
void CreatePathDirs(const std::string& path);

// The directory part of a Linux path, with its final '/'.
std::string directoryOf(const std::string& path);

// The path with its extension (after the last '.' of the last component)
// replaced by newExtension (without dot).
std::string withExtension(const std::string& path, std::string_view newExtension);

}  // namespace satfeed

// How the receiver's backslash paths map onto Linux: a backslash (and a
// slash) separates directories, there are no drives (a name with a drive
// letter names a drive that cannot be selected), and a transmitted name is
// confined to the directory it is delivered into. Directories are kept as
// Linux paths ending in '/'. Pure functions apart from CreatePathDirs.
#pragma once

#include <cstddef>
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

// Why a transmitted name (Linux form, relative to the directory it is
// delivered into) is refused, or empty when it is taken. Refused: an absolute
// name; a component that starts with '.' (hidden files, "." and ".."); control
// characters; an empty last component (a directory); a component or a whole
// name too long for the system (room is kept for the temporary name beside
// the destination). Names come from the broadcast, so the reasons quote none.
std::string refusedNameReason(std::string_view linuxName);

// Longest component and longest name refusedNameReason takes.
inline constexpr std::size_t kMaxNameComponent = 255 - 32;
inline constexpr std::size_t kMaxDeliveredName = 1024;

// Creates every directory level of path (all of it when it ends in '/', the
// levels of its directory otherwise); errors are ignored.
void CreatePathDirs(const std::string& path);

// The directory part of a Linux path, with its final '/'.
std::string directoryOf(const std::string& path);

// The path with its extension (after the last '.' of the last component)
// replaced by newExtension (without dot).
std::string withExtension(const std::string& path, std::string_view newExtension);

}  // namespace satfeed

// Paths: backslash names to Linux paths, drive letters, refused names and directory creation.
#include "paths.h"

#include <sys/stat.h>

#include <cctype>

#include "trace.h"

namespace satfeed {

// Takes path strings apart and rebuilds them, and creates the directories leading to a file. Names
// with backslashes go through toLinuxPath first, because refusedNameReason, directoryOf,
// withExtension and CreatePathDirs recognise only '/' as separator. hasDriveLetter and
// fileNameAndExtension also work on untranslated names. Only CreatePathDirs touches the file
// system.
std::string toLinuxPath(std::string_view systemPath) {
  std::string path(systemPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string withFinalSlash(std::string directory) {
  // An empty directory becomes "/", the root, not the current directory.
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

bool hasDriveLetter(std::string_view systemPath) {
  return systemPath.size() >= 2 && systemPath[1] == ':' &&
         std::isalpha(static_cast<unsigned char>(systemPath[0]));
}

std::string_view fileNameAndExtension(std::string_view systemPath) {
  // The colon counts as a separator, so "C:a.txt" yields "a.txt"; a name ending in a separator
  // yields an empty view.
  const auto cut = systemPath.find_last_of("\\/:");
  return cut == std::string_view::npos ? systemPath : systemPath.substr(cut + 1);
}

// An empty result means the name is accepted. The name is checked component by component between
// slashes.
std::string refusedNameReason(std::string_view linuxName) {
  if (linuxName.empty()) return "empty name";
  if (linuxName.front() == '/') return "absolute name";
  if (linuxName.size() > kMaxDeliveredName) return "name too long for the system";
  // The cast lets bytes from 0x80 up pass; as signed chars they would be negative and count as
  // control characters.
  for (const char c : linuxName)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "control character in the name";
  std::size_t start = 0;
  for (;;) {
    auto end = linuxName.find('/', start);
    if (end == std::string_view::npos) end = linuxName.size();
    const std::string_view component = linuxName.substr(start, end - start);
    // Tested before the general rule on leading dots, so that ".." gets its own reason.
    if (component == "..") return "name leaves its directory (..)";
    if (!component.empty() && component.front() == '.') return "name component starts with '.'";
    if (component.size() > kMaxNameComponent) return "name too long for the system";
    // Only an empty last component is refused, as in "dir/"; the gap in "a//b" passes.
    if (end == linuxName.size()) return component.empty() ? "name of a directory, not a file" : "";
    start = end + 1;
  }
}

void CreatePathDirs(const std::string& path) {
  // Starting at 1 skips a leading slash. "/a/b/c.txt" creates "/a" and "/a/b"; the part after the
  // last slash is never created.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string level = path.substr(0, slash);
    traceLine("..._mkdir(%s)", level.c_str());
    ::mkdir(level.c_str(), 0777);
  }
}

// The slash is kept so that a file name can be appended directly: "/in/x.lzh" gives "/in/".
std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string withExtension(const std::string& path, std::string_view newExtension) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot counts only after the last slash: "/a.b/file" with "txt" becomes "/a.b/file.txt", not
  // "/a.txt". newExtension comes without its dot.
  std::string base =
      (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? path.substr(0, dot) : path;
  return base + "." + std::string(newExtension);
}

}  // namespace satfeed

// ExportFile: the default directory and the whole-file write.
#include "desk/export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

std::string defaultExportDirectory() {
  std::error_code error;
  for (const char* variable : {"XDG_DOCUMENTS_DIR", "HOME"}) {
    const char* value = std::getenv(variable);
    // The error_code overload does not throw: a path that cannot be examined counts as no
    // directory, and the next variable is tried.
    if (value && *value && std::filesystem::is_directory(value, error)) return value;
  }
  return ".";
}

std::string exportPath(const std::string& typedName) {
  // The empty test comes first because back() needs at least one character.
  if (typedName.empty() || typedName.back() == '/') return {};
  if (typedName.front() == '/') return typedName;
  return defaultExportDirectory() + "/" + typedName;
}

std::string writeFileWhole(const std::string& path, const std::string& bytes) {
  const std::filesystem::path target(path);
  // For "a/b.csv" the pattern is "a/.b.csv.XXXXXX". The same directory keeps the rename within one
  // file system; mkstemp replaces the X's in place.
  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(temporary.data());
  if (fd < 0) return std::string("cannot write in the directory: ") + std::strerror(errno);
  std::size_t written = 0;
  int problem = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A short write continues at the new offset, while a write of 0 bytes becomes EIO so that the
    // loop cannot spin.
    if (n <= 0) {
      problem = n < 0 ? errno : EIO;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // mkstemp makes it 0600: a file replaced keeps its mode, a new one is 0644.
  struct stat old {};
  mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  if (!problem && fchmod(fd, mode) != 0) problem = errno;
  if (!problem && fsync(fd) != 0) problem = errno;
  // The close runs on every path, but its error counts only when nothing failed earlier: the first
  // problem is the one reported.
  if (::close(fd) != 0 && !problem) problem = errno;
  if (!problem && std::rename(temporary.c_str(), path.c_str()) != 0) problem = errno;
  if (!problem) return {};
  ::unlink(temporary.c_str());
  return std::strerror(problem);
}

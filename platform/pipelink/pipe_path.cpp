// Mapping pipe names to sockets in the user's own directory (pipe_path.h).
#include "pipe_path.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "diagnostics.h"

namespace zor::pipelink {

namespace {

constexpr unsigned long invalidParameter = 87;
constexpr std::size_t maxNameLength = 64;

// A directory that is the user's alone: a real directory (no link), owned by
// the user, no access for others. Answers 0 or EACCES after saying why.
unsigned long checkOwnDirectory(const std::string& directory) {
  struct stat info {};
  if (lstat(directory.c_str(), &info) < 0) return static_cast<unsigned long>(errno);
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0) {
    zor::linkio::report("PipeLink: refusing the pipe directory %s: it is %s", directory.c_str(),
                        !S_ISDIR(info.st_mode)    ? "not a directory"
                        : info.st_uid != getuid() ? "owned by another user"
                                                  : "open to other users");
    return EACCES;
  }
  return 0;
}

// The user's pipe directory; made on first use and checked every time:
// $XDG_RUNTIME_DIR/zor-pipes when that runtime directory is set (else
// /run/user/<uid>, which is what it names on most systems) and is the
// user's own, otherwise /tmp/zor-pipes-<uid>. Someone else may have made
// the latter first; it is then refused, never used.
unsigned long pipeDirectory(std::string* directory) {
  std::string uid = std::to_string(getuid());
  const char* fromEnvironment = std::getenv("XDG_RUNTIME_DIR");
  std::string runtime =
      fromEnvironment != nullptr && fromEnvironment[0] == '/' ? fromEnvironment : "/run/user/" + uid;
  struct stat info {};
  if (lstat(runtime.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid())
    *directory = runtime + "/zor-pipes";
  else
    *directory = "/tmp/zor-pipes-" + uid;
  if (mkdir(directory->c_str(), 0700) < 0 && errno != EEXIST) return static_cast<unsigned long>(errno);
  return checkOwnDirectory(*directory);
}

}  // namespace

unsigned long socketPath(const char* pipeName, std::string* path) {
  if (pipeName == nullptr) return invalidParameter;
  const char* name = pipeName;
  if (strncasecmp(name, "\\PIPE\\", 6) == 0) name += 6;
  // One file name: lower case, "\" between parts becomes ".", anything else
  // outside letters, digits, "-" and "_" becomes "_".
  std::string file;
  for (const char* c = name; *c != '\0'; ++c) {
    unsigned char ch = static_cast<unsigned char>(*c);
    if (std::isalnum(ch) || ch == '-' || ch == '_')
      file += static_cast<char>(std::tolower(ch));
    else
      file += ch == '\\' ? '.' : '_';
  }
  if (file.empty() || file.size() > maxNameLength || file[0] == '.') return invalidParameter;
  std::string directory;
  if (unsigned long rc = pipeDirectory(&directory); rc != 0) return rc;
  *path = directory + "/" + file + ".pipe";
  if (path->size() >= sizeof(sockaddr_un::sun_path)) return invalidParameter;
  return 0;
}

}  // namespace zor::pipelink

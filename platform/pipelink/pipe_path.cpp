// Mapping pipe names to sockets in the user's own directory (pipe_path.h).
#include "pipe_path.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace zor::pipelink {

namespace {

constexpr unsigned long invalidParameter = 87;
constexpr std::size_t maxNameLength = 64;

// The user's pipe directory; made on first use and checked every time.
unsigned long pipeDirectory(std::string* directory) {
  std::string uid = std::to_string(getuid());
  struct stat info {};
  std::string runtime = "/run/user/" + uid;
  if (lstat(runtime.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid())
    *directory = runtime + "/zor-pipes";
  else
    *directory = "/tmp/zor-pipes-" + uid;
  if (mkdir(directory->c_str(), 0700) < 0 && errno != EEXIST) return static_cast<unsigned long>(errno);
  if (lstat(directory->c_str(), &info) < 0) return static_cast<unsigned long>(errno);
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0) return EACCES;
  return 0;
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

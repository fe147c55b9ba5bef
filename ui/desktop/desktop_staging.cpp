// DesktopStaging: the working copy of a desktop file and its durable
// replacement of the file (write, fsync, rename, fsync of the directory).
#include "desktop_staging.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "zor/iexception.h"

namespace zor::ui {
namespace {
std::string directoryOf(const std::string& file) {
  std::filesystem::path parent = std::filesystem::path(file).parent_path();
  // A bare file name has an empty parent, which open() cannot use, so the current directory is
  // named instead.
  return parent.empty() ? std::string(".") : parent.string();
}

bool syncPath(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

DesktopStaging::DesktopStaging(const std::string& fileName) : m_file(fileName) {
  std::filesystem::path path(fileName);
  // Staying in the same directory keeps both files on one file system, as an atomic rename needs:
  // "a/desk.ini" gives "a/.desk.ini.saving".
  m_working = (path.parent_path() / ("." + path.filename().string() + ".saving")).string();
  std::error_code error;
  auto status = std::filesystem::status(path, error);
  using std::filesystem::perms;
  // rename() needs write permission on the directory only, so without this check a read-only file
  // would be replaced. A missing file passes.
  if (!error && std::filesystem::exists(status) &&
      (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none)
    throw IException(("DesktopStaging: " + fileName + " is write-protected").c_str(), 5391);
  std::string content;
  {
    std::ifstream in(fileName, std::ios::binary);
    if (in) {
      std::ostringstream buffer;
      buffer << in.rdbuf();
      content = buffer.str();
    }
  }
  std::ofstream out(m_working, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  // Checked after close(), because buffered data may fail to be written only then.
  if (!out)
    throw IException(("DesktopStaging: cannot write " + m_working).c_str(),
                     static_cast<unsigned long>(errno));
}

DesktopStaging::~DesktopStaging() {
  if (!m_committed) std::remove(m_working.c_str());
}

bool DesktopStaging::commit() {
  // The content has to reach the disk before the rename; otherwise a crash could leave the file's
  // name on incomplete data.
  if (!syncPath(m_working, O_RDONLY)) return false;
  if (std::rename(m_working.c_str(), m_file.c_str()) != 0) return false;
  m_committed = true;
  // Makes the rename itself durable. The file is already replaced, so the result does not change
  // the answer.
  syncPath(directoryOf(m_file), O_RDONLY | O_DIRECTORY);
  return true;
}
}  // namespace zor::ui

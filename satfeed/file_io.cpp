// FileHandle and whole-file I/O: locked opens, full reads and writes, atomic deliveries.
#include "file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace satfeed {
namespace {

bool lockFor(int fd, Sharing sharing) {
  if (sharing == Sharing::denyNone) return true;
  const int mode = sharing == Sharing::denyAll ? LOCK_EX : LOCK_SH;
  // LOCK_NB makes a conflicting lock fail immediately instead of blocking the caller. The lock
  // goes away when the descriptor is closed, so it lasts as long as the FileHandle keeps the file
  // open.
  return ::flock(fd, mode | LOCK_NB) == 0;
}

FileHandle openLocked(const std::string& path, int flags, Sharing sharing) {
  FileHandle file(::open(path.c_str(), flags | O_CLOEXEC, 0666));
  // Returning an empty handle destroys the local one, which closes the descriptor that could not
  // be locked.
  if (file.isOpen() && !lockFor(file.fd(), sharing)) return FileHandle();
  return file;
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this test a self-move would close the file and leave the handle empty.
  if (this != &other) {
    close();
    m_fd = other.release();
  }
  return *this;
}

FileHandle::~FileHandle() { close(); }

int FileHandle::release() {
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

bool FileHandle::close() {
  if (m_fd < 0) return true;
  const bool ok = ::close(m_fd) == 0;
  // Reset even when close reported an error: the number may already belong to another file, which
  // a second close from the destructor would hit.
  m_fd = -1;
  return ok;
}

FileHandle createFile(const std::string& path, Sharing sharing) {
  // Lock first, truncate after, so a file another holder has locked is left alone.
  FileHandle file = openLocked(path, O_RDWR | O_CREAT, sharing);
  if (file.isOpen() && ::ftruncate(file.fd(), 0) != 0) return FileHandle();
  return file;
}

FileHandle openOrCreate(const std::string& path, Sharing sharing) {
  return openLocked(path, O_RDWR | O_CREAT, sharing);
}

FileHandle openExisting(const std::string& path, Sharing sharing) {
  return openLocked(path, O_RDWR, sharing);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    // A signal before any byte was written is no failure. A short write is none either: the loop
    // goes on with the remainder.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool readAll(int fd, std::uint8_t* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::read(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before length bytes arrived, for example because it shrank after
    // its size was taken.
    if (n <= 0) return false;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool readWholeFile(int fd, std::size_t maxSize, std::vector<std::uint8_t>& data) {
  struct stat info {};
  // The limit is checked before the buffer is allocated, so an oversized file costs no memory.
  if (::fstat(fd, &info) != 0 || info.st_size < 0 || static_cast<std::size_t>(info.st_size) > maxSize)
    return false;
  data.resize(static_cast<std::size_t>(info.st_size));
  return ::lseek(fd, 0, SEEK_SET) == 0 && readAll(fd, data.data(), data.size());
}

bool writeWholeFile(const std::string& path, const std::uint8_t* data, std::size_t length) {
  // Overwrites in place and cuts the rest afterwards: rewriting the blocks a
  // working file already has is far cheaper than freeing and allocating them.
  FileHandle file = openOrCreate(path, Sharing::denyAll);
  // The steps run in this order and stop at the first failure. Writing 500 bytes over an 800-byte
  // file leaves 300 old bytes until ftruncate removes them.
  return file.isOpen() && writeAll(file.fd(), data, length) &&
         ::ftruncate(file.fd(), static_cast<off_t>(length)) == 0 && file.close();
}

bool writeFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t length) {
  std::string temporary = path + ".XXXXXX";
  // mkstemp fills in the X characters in place, and the name lies beside path because rename
  // cannot cross file systems. The file starts out accessible to its owner only, hence the fchmod
  // before the rename.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  FileHandle file(fd);
  ::fchmod(fd, 0644);
  // Closed before the rename, so a write error reported only on closing still keeps the old file
  // in place.
  if (!writeAll(fd, data, length) || !file.close() || std::rename(temporary.c_str(), path.c_str()) != 0) {
    // unlink may overwrite errno, which deliver() reads to choose between retrying and refusing.
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
  }
  return true;
}

bool copyFileAtomically(const std::string& from, const std::string& to) {
  FileHandle source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  std::vector<std::uint8_t> data;
  constexpr std::size_t kLargest = std::size_t{1} << 31;
  if (!source.isOpen() || !readWholeFile(source.fd(), kLargest, data)) return false;
  return writeFileAtomically(to, data.data(), data.size());
}

bool deliverAtomically(const std::string& from, const std::string& to, const std::uint8_t* data,
                       std::size_t length) {
  static std::atomic<unsigned> counter{0};
  // The process id and the atomic counter keep the temporary names of parallel deliveries apart.
  const std::string temporary = to + ".dl" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  // link cannot replace an existing file, so it creates the temporary name and rename then
  // replaces the destination in one step.
  if (::link(from.c_str(), temporary.c_str()) == 0) {
    if (std::rename(temporary.c_str(), to.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
  }
  return writeFileAtomically(to, data, length);
}

void moveAsideUnlessExists(const std::string& from, const std::string& to) {
  // The result of the rename is ignored: on a first run there is no file to move aside, and that
  // is fine.
  if (!fileExists(to)) std::rename(from.c_str(), to.c_str());
}

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace satfeed

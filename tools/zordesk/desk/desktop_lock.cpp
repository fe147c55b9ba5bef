// DesktopLock: flock on the lock file beside the desktop file.
#include "desk/desktop_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

DesktopLock::~DesktopLock() { release(); }

void DesktopLock::release() {
  if (m_fd >= 0) ::close(m_fd);  // closing the descriptor drops the flock
  m_fd = -1;
}

bool DesktopLock::take(const std::string& desktopFile) {
  release();
  m_problem.clear();
  const std::string path = desktopFile + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    m_problem = path + ": " + std::strerror(errno);
    return false;
  }
  int result;
  do result = ::flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    m_problem =
        errno == EWOULDBLOCK ? "another desktop uses " + desktopFile : path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  // The holder's process id, for a person looking at the file.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::write(fd, pid.data(), pid.size());
  m_fd = fd;
  return true;
}

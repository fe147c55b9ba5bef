// WorkDirectory: entering, locking and leaving satrecv's working directory.
#include "work_directory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace satrecv {

// The order matters: the directory is made or found, then entered, and locked last, because lock()
// opens its file by a name relative to the current directory.
bool WorkDirectory::enter(const std::string& requested, std::string& why) {
  std::error_code error;
  if (requested.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the XXXXXX in place, so afterwards
    // pattern holds the real name.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/satrecv-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      why = "cannot create a working directory " + pattern + ": " + std::strerror(errno);
      return false;
    }
    m_path = pattern;
    m_temporary = true;
  } else {
    // The error is not looked at here: a directory that could not be made shows up when chdir
    // fails below.
    fs::create_directories(requested, error);
    // Made absolute before chdir, since recdat() builds on m_path and a relative path would then
    // resolve inside the new directory.
    m_path = fs::absolute(requested, error).lexically_normal().string();
    while (m_path.size() > 1 && m_path.back() == '/') m_path.pop_back();
  }
  if (::chdir(m_path.c_str()) != 0) {
    why = "cannot use the working directory " + m_path + ": " + std::strerror(errno);
    return false;
  }
  return lock(why);
}

bool WorkDirectory::lock(std::string& why) {
  // Opened without O_TRUNC, so that a receiver that fails to get the lock can still read the
  // holder's process id.
  m_lock = ::open(".satrecv.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_lock < 0) {
    why = "cannot lock the working directory " + m_path + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
    // Saved before pread can overwrite errno; the message below depends on it.
    const int error = errno;
    char holder[32] = {};
    ssize_t got = ::pread(m_lock, holder, sizeof holder - 1, 0);
    std::string pid = got > 0 ? std::string(holder, static_cast<std::size_t>(got)) : "";
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    why = error == EWOULDBLOCK ? "the working directory " + m_path + " is in use by another receiver" +
                                     (pid.empty() ? "" : " (process " + pid + ")")
                               : "cannot lock the working directory " + m_path + ": " + std::strerror(error);
    return false;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first, or a shorter id would leave old digits behind: "99\n" over "12345\n" would read
  // "99\n45\n".
  if (::ftruncate(m_lock, 0) != 0 || ::pwrite(m_lock, pid.data(), pid.size(), 0) < 0) {
    // The lock holds all the same; only the holder's number is missing.
  }
  return true;
}

std::size_t WorkDirectory::readyFilesLeft() const {
  std::size_t count = 0;
  std::error_code error;
  // With no recdat directory yet, the iterator reports through error and the loop does not run,
  // giving 0.
  for (const auto& entry : fs::directory_iterator(recdat(), error))
    if (entry.path().extension() == ".rdy") ++count;
  return count;
}

void WorkDirectory::leave(bool keep) {
  if (!m_temporary) return;
  if (keep) {
    std::fprintf(stderr, "satrecv: working files kept in %s\n", m_path.c_str());
    return;
  }
  std::error_code error;
  // Steps out of the directory before deleting it; if that fails, nothing is removed.
  if (::chdir("/") == 0) fs::remove_all(m_path, error);
}

}  // namespace satrecv

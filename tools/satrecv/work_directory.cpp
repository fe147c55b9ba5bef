/*
 * Moves the process into a directory and cleans up after it. enter() resolves or makes the path,
 * stores it in m_path and changes into it; readyFilesLeft() and leave() then work from that path.
 * Only a directory made by mkdtemp sets m_temporary, and without that flag leave() does nothing.
 */
#include "work_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace satrecv {

bool WorkDirectory::enter(const std::string& requested, std::string& why) {
  std::error_code error;
  if (requested.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/satrecv-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      why = "cannot create a working directory " + pattern + ": " + std::strerror(errno);
      return false;
    }
    m_path = pattern;
    m_temporary = true;
  } else {
    // The error code is not looked at here: a directory that could not be made shows up as a
    // failing chdir below.
    fs::create_directories(requested, error);
    m_path = fs::absolute(requested, error).lexically_normal().string();
    while (m_path.size() > 1 && m_path.back() == '/') m_path.pop_back();
  }
  if (::chdir(m_path.c_str()) != 0) {
    why = "cannot use the working directory " + m_path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::size_t WorkDirectory::readyFilesLeft() const {
  std::size_t count = 0;
  std::error_code error;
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
  // Steps out first so the process does not stand in the directory it deletes; if that fails, the
  // directory stays.
  if (::chdir("/") == 0) fs::remove_all(m_path, error);
}

}  // namespace satrecv

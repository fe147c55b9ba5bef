// DesktopLock: one desktop per desktop file. A desktop holds an exclusive
// flock on "<desktop file>.lock" beside the file while it uses it; a second
// desktop on the same file finds the lock taken and opens the file read-only
// (it never saves over the other's changes). The lock goes with the process,
// so a desktop that crashed leaves nothing to clean up; the lock file itself
// stays (removing it would race with a desktop taking it).
//
// Thread: any, one at a time.
#pragma once

#include <string>

class DesktopLock {
 public:
  DesktopLock() = default;
  ~DesktopLock();
  DesktopLock(const DesktopLock&) = delete;
  DesktopLock& operator=(const DesktopLock&) = delete;

  // Gives up the lock held and takes the one of desktopFile; true when it is
  // this desktop's now. False when another process holds it or the lock file
  // cannot be made (then problem() says which).
  bool take(const std::string& desktopFile);
  bool held() const { return m_fd >= 0; }
  const std::string& problem() const { return m_problem; }

 private:
  void release();

  int m_fd = -1;
  std::string m_problem;
};

// satrecv's working directory: the receiver keeps its receive, ready and
// working files below the process's directory, so satrecv moves into a
// directory of its own before starting it: the one it is told (created when
// missing, kept afterwards), or a new temporary one that is removed at the end
// unless something in it is still of use (files still waiting or set aside).
// Never the caller's directory unless told so. Two receivers never share
// one: the directory is locked (flock on .satrecv.lock, which names the
// holder's process id) for as long as satrecv runs, and a directory another
// receiver holds is refused. Main thread only.
#pragma once

#include <string>

namespace satrecv {

class WorkDirectory {
 public:
  // Moves into the directory (empty: a temporary one); false with a reason.
  bool enter(const std::string& requested, std::string& why);

  const std::string& path() const { return m_path; }
  std::string recdat() const { return m_path + "/recdat"; }

  // Number of ready files the receiver has not decoded yet.
  std::size_t readyFilesLeft() const;

  // Removes a temporary directory unless keep; says where files stay.
  void leave(bool keep);

 private:
  // Takes the directory's lock; false with a reason when another holds it.
  bool lock(std::string& why);

  std::string m_path;
  bool m_temporary = false;
  int m_lock = -1;  // open for the life of the process: the lock goes with it
};

}  // namespace satrecv

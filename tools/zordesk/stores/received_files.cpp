// ReceivedFiles: scanning the delivery root for delivered files.
#include "stores/received_files.h"

#include <sys/stat.h>

#include "zor/clock.h"

namespace fs = std::filesystem;

ReceivedFiles::ReceivedFiles(fs::path root) : m_root(std::move(root)) {}

// Decides by the first path component and the file name. Anything below recdat or TRANSA is
// skipped, as is a name containing ".tmp" anywhere or starting with a dot.
bool ReceivedFiles::isWorkingFile(const fs::path& relative) {
  if (relative.empty()) return true;
  const std::string first = relative.begin()->string();
  if (first == "recdat" || first == "TRANSA") return true;
  const std::string leaf = relative.filename().string();
  if (leaf.find(".tmp") != std::string::npos || (!leaf.empty() && leaf[0] == '.')) return true;
  // The test. prefix counts only directly in the root: "test.1" is skipped, "sub/test.1" is not.
  return first.rfind("test.", 0) == 0 && std::distance(relative.begin(), relative.end()) == 1;
}

std::map<std::string, long long> ReceivedFiles::changeTimes() const {
  std::map<std::string, long long> times;
  std::error_code error;
  // A root that cannot be opened gives an empty map, and an error while advancing ends the walk
  // with what was found so far.
  for (auto it = fs::recursive_directory_iterator(m_root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    struct stat info {};
    // A file that vanishes before stat is skipped. The next increment overwrites error, so one
    // such file does not end the walk.
    if (!it->is_regular_file(error) || ::stat(it->path().c_str(), &info) != 0) continue;
    fs::path relative = fs::relative(it->path(), m_root, error);
    if (error || isWorkingFile(relative)) continue;
    // The status change time, in nanoseconds, also moves when a file is rewritten and its old
    // modification time is restored.
    times[relative.string()] = info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
  }
  return times;
}

void ReceivedFiles::baseline() {
  auto times = changeTimes();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_seen = std::move(times);
}

int ReceivedFiles::scan() {
  // The disk is walked before the lock is taken, so the window's count() and entry() do not wait
  // for it.
  auto times = changeTimes();
  int found = 0;
  {
    // The observer only posts, so it is called under the lock: setObserver
    // then never returns while a call to the old observer is running.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::tm now = zor::localNow();
    for (const auto& [name, time] : times) {
      auto seen = m_seen.find(name);
      // Any different time counts, an earlier one too, so a file replaced after the clock was set
      // back is listed again.
      if (seen != m_seen.end() && seen->second == time) continue;
      m_seen[name] = time;
      std::error_code error;
      ReceivedFile file;
      file.name = fs::path(name).filename().string();
      // If the file has gone by now, file_size reports failure and the size becomes -1; the entry
      // is still listed.
      file.size = static_cast<long long>(fs::file_size(m_root / name, error));
      file.time = now;
      fs::path directory = fs::path(name).parent_path();
      // "a/b.txt" is listed as name "b.txt" with destination "a".
      file.destination = directory.empty() ? "." : directory.string();
      m_files.push_back(std::move(file));
      ++found;
    }
    if (found > 0 && m_observer) m_observer(static_cast<long>(m_files.size()));
  }
  return found;
}

// m_seen is left alone, so a file that the broken transfer did leave behind can still be listed by
// a later scan.
void ReceivedFiles::noteLost(const std::string& what) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_files.push_back(ReceivedFile{what, 0, zor::localNow(), "-"});
  if (m_observer) m_observer(static_cast<long>(m_files.size()));
}

long ReceivedFiles::count() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<long>(m_files.size());
}

ReceivedFile ReceivedFiles::entry(long row) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (row < 1 || row > static_cast<long>(m_files.size())) return {};
  return m_files[static_cast<std::size_t>(row - 1)];
}

void ReceivedFiles::setObserver(std::function<void(long)> observer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_observer = std::move(observer);
}

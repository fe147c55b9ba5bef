// A fresh directory under the system's temporary directory for one test,
// removed with its contents when the object goes. Used by one thread.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace zor_test {

class TempDir {
 public:
  // prefix names the directory (prefix.XXXXXX), so that one left by a
  // killed test shows whose it was.
  explicit TempDir(const std::string& prefix = "zortest") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    m_path = pattern + "/";
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, ending with '/'.
  const std::string& path() const { return m_path; }
  // The directory without the final '/'.
  std::filesystem::path directory() const { return std::filesystem::path(m_path).parent_path(); }
  // A file (or directory) in it.
  std::string file(const std::string& name) const { return m_path + name; }

 private:
  std::string m_path;
};

}  // namespace zor_test

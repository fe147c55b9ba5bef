// Helpers of the SATFEED tests: a temporary directory removed afterwards,
// whole-file reads and writes, file modification times, and the path of the
// test data.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace satfeed_test {

using zor_test::TempDir;  // path() ends with '/'

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string dataPath(const std::string& name) { return std::string(SATFEED_TEST_DATA) + "/" + name; }

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

// The file's modification time as local date and time fields (all zero when
// the file cannot be read).
inline std::tm localModification(const std::string& path) {
  struct stat info {};
  std::tm local{};
  if (::stat(path.c_str(), &info) == 0) localtime_r(&info.st_mtime, &local);
  return local;
}

}  // namespace satfeed_test

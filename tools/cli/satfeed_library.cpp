// The SATFEED library a receiving program loads (satfeed_library.h).
#include "satfeed_library.h"

#include <cstdlib>
#include <filesystem>

namespace zor::cli {

std::string satfeedLibrary(const std::string& commandLineChoice) {
  constexpr const char* soname = "libsatfeed.so.1";
  if (!commandLineChoice.empty()) return commandLineChoice;
  if (const char* variable = std::getenv("SATFEED_LIBRARY"); variable && *variable) return variable;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = program.parent_path() / soname;
    if (std::filesystem::exists(beside, error)) return beside.string();
  }
  return soname;
}

}  // namespace zor::cli

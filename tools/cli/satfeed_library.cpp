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
    // Beside the program, then where an installed program's libraries are.
    for (const std::filesystem::path& folder :
         {program.parent_path(), program.parent_path() / ZOR_PROGRAM_LIBDIR}) {
      const std::filesystem::path candidate = folder / soname;
      if (std::filesystem::exists(candidate, error)) return candidate.lexically_normal().string();
    }
  }
  return soname;
}

}  // namespace zor::cli

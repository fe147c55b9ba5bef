// Any bytes as a receive file: header acceptance, splitting, correction,
// delivery and (for version 2) extraction, all inside a scratch directory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "file_decoding.h"
#include "receiver_directories.h"
#include "settings.h"

namespace {

struct Scratch {
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "satfeed-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern + "/";
    settings = new satfeed::SatfeedSettings(root + "os2user.ini");
    dirs = satfeed::makeReceiverDirectories(root, *settings, root + "received/");
    decoder = new satfeed::FileDecoder(dirs, *settings);
  }
  // Empties the directory again, so that deliveries do not pile up.
  void reset() const {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(root, ignored))
      std::filesystem::remove_all(entry.path(), ignored);
    for (const std::string& d : {dirs.recdat, dirs.update, dirs.user, dirs.chartUpdates})
      std::filesystem::create_directories(d, ignored);
  }
  std::string root;
  satfeed::SatfeedSettings* settings;
  satfeed::ReceiverDirectories dirs;
  satfeed::FileDecoder* decoder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  scratch.reset();
  const std::string rec = scratch.dirs.recdat + "01000000.rec";
  std::FILE* file = std::fopen(rec.c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  scratch.decoder->RSCopyFile(rec);
  return 0;
}

// Opening a desktop: every window opens a settings store on the one desktop
// file and reads its own section (13 keys, as a saved quote monitor has).
// The time per window must not grow with the number of windows: compare
// DesktopLoad/16000 with DesktopLoad/1000 per window (items_per_second).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zor/profile_store.h"

namespace {

const char* const keys[] = {"MAXIMIZED",   "MINIMIZED",    "Type",       "PosAndSize",    "Hapl",
                            "Columns",     "ColumnWidths", "SortColumn", "SortDirection", "Filter",
                            "CellCharset", "TitleCharset", "Extra"};

std::string writeDesktop(long windows) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zor-desktop-bench.XXXXXX").string();
  std::string dir = ::mkdtemp(pattern.data());
  std::ofstream out(dir + "/desktop.ini");
  for (long w = 1; w <= windows; ++w) {
    out << "[WINDOW_" << w << "]\n";
    for (const char* key : keys) out << key << "=7,8,29,28,12,14,11,4,5,6,0\n";
  }
  return dir;
}

void DesktopLoad(benchmark::State& state) {
  const long windows = state.range(0);
  const std::string dir = writeDesktop(windows);
  const std::string path = dir + "/desktop.ini";
  std::size_t found = 0;
  for (auto _ : state) {
    for (long w = 1; w <= windows; ++w) {
      zor::ProfileStore store(path);  // a window's own profile
      const std::string app = "WINDOW_" + std::to_string(w);
      for (const char* key : keys) found += store.readString(app, key).has_value();
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * windows);
  std::filesystem::remove_all(dir);
}
BENCHMARK(DesktopLoad)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

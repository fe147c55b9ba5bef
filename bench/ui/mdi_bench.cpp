// MDI and desktop benchmarks, headless.
//
// BM_Arrange/<n>: one tileTotally and one cascade of n document windows in
// an 800 x 600 viewport, each followed by processing the queued events (the
// scroll bars are recomputed after every move). One iteration is both.
//
// BM_DesktopSave/<n>: saving a desktop of n windows (one settings batch,
// one durable replace of the file).
//
// BM_DesktopSaveOpen/<n>: saving a desktop of n windows, closing it and
// opening it again.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "zor/gui_testing.h"
#include "zor/zoruil.h"

namespace {
class BenchWindow : public DesktopChildWindow {
 public:
  BenchWindow(DesktopFrameWindow* frame, long type, const char* appName)
      : DesktopChildWindow(100, frame, type, appName) {
    setAutoDeleteObject();
    show();
  }
  bool processCloseEvent() override { return false; }
  using DesktopChildWindow::save;
  int save(Profile* profile) override { return save(profile->defaultApplicationName().c_str()); }
  int loadSettings(Profile*) override { return 1; }
};

class BenchDesktop : public DesktopFrameWindow {
 public:
  BenchDesktop() : DesktopFrameWindow(IFrameWindow::defaultStyle(), 1) {
    moveSizeTo(IRectangle(IPoint(0, 100), ISize(808, 628)));
  }
  int openWindow(Profile* profile) override {
    new BenchWindow(this, profile->getIntegerWithKey("Type", 3), profile->defaultApplicationName());
    return 1;
  }
};

void BM_Arrange(benchmark::State& state) {
  zor::gui::useHeadless(1280, 1024);
  BenchDesktop desktop;
  desktop.show();
  for (long i = 0; i < state.range(0); ++i) new BenchWindow(&desktop, 3, nullptr);
  zor::gui::processEvents(10000);
  for (auto _ : state) {
    desktop.tileTotally();
    zor::gui::processEvents(10000);
    desktop.cascade();
    zor::gui::processEvents(10000);
  }
}
BENCHMARK(BM_Arrange)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_DesktopSaveOpen(benchmark::State& state) {
  zor::gui::useHeadless(1280, 1024);
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "zor_mdi_bench";
  std::filesystem::create_directories(dir);
  std::string file = (dir / "desk.ini").string();
  BenchDesktop desktop;
  desktop.show();
  desktop.setDesktopFileName(file.c_str());
  for (long i = 0; i < state.range(0); ++i) new BenchWindow(&desktop, 8, nullptr);
  desktop.cascade();
  zor::gui::processEvents(10000);
  for (auto _ : state) {
    Profile profile(file.c_str());
    if (!desktop.save(&profile)) state.SkipWithError("save failed");
    desktop.open(file.c_str());
    zor::gui::processEvents(10000);
  }
  std::filesystem::remove_all(dir);
}
void BM_DesktopSave(benchmark::State& state) {
  zor::gui::useHeadless(1280, 1024);
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "zor_mdi_bench";
  std::filesystem::create_directories(dir);
  std::string file = (dir / "desk.ini").string();
  BenchDesktop desktop;
  desktop.show();
  desktop.setDesktopFileName(file.c_str());
  for (long i = 0; i < state.range(0); ++i) new BenchWindow(&desktop, 8, nullptr);
  desktop.cascade();
  zor::gui::processEvents(10000);
  for (auto _ : state) {
    Profile profile(file.c_str());
    if (!desktop.save(&profile)) state.SkipWithError("save failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DesktopSave)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_DesktopSaveOpen)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

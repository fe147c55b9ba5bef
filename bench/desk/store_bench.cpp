// The desktop's network-thread cost per broadcast update: merging into the
// QuoteStore alone, and with a quote monitor attached (the merge plus a
// posted refreshRow), over 1,000 securities of one venue. A cell text read
// (what painting asks the store for) is measured beside it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "views/quote_monitor.h"
#include "zor/gui_testing.h"

namespace {

constexpr long kSecurities = 1000;

std::vector<ExtKurs> stockList() {
  std::vector<ExtKurs> list(kSecurities);
  for (long i = 0; i < kSecurities; ++i) {
    ExtKurs& record = list[static_cast<std::size_t>(i)];
    std::memset(&record, 0, sizeof record);
    record.kurs.hapl = 2;
    record.kurs.securityNumber = static_cast<std::int32_t>(1000 + i);
    record.kurs.auxValue = -1;
    for (int v = 0; v < kursValueCount; ++v) record.kurs.values[v] = 10.0f;
    record.stamm.securityNumber = record.kurs.securityNumber;
    std::strcpy(record.stamm.symbol, "SYM");
    std::strcpy(record.stamm.name, "Name of the security");
  }
  return list;
}

Kurs update(long i) {
  Kurs kurs{};
  kurs.hapl = 2;
  kurs.securityNumber = static_cast<std::int32_t>(1000 + i % kSecurities);
  kurs.auxValue = -1;
  for (int v = 0; v < kursValueCount; ++v) kurs.values[v] = -1.0f;
  kurs.values[kvLast] = 10.0f + static_cast<float>(i % 97) * 0.01f;
  kurs.values[kvTime] = 100000.0f + static_cast<float>(i % 5000);
  return kurs;
}

void BM_StoreMerge(benchmark::State& state) {
  QuoteStore store;
  auto list = stockList();
  store.loadStockList(2, list.data(), list.size());
  long i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.merge(update(i++)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreMerge);

void BM_StoreMergeWithMonitor(benchmark::State& state) {
  zor::gui::useHeadless(1280, 1024);
  QuoteStore store;
  auto list = stockList();
  store.loadStockList(2, list.data(), list.size());
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(0, 0, 1000, 600), IFrameWindow::defaultStyle(), "Bench");
  QuoteMonitor monitor(10, &frame, store, 2, QuoteMonitor::defaultColumns());
  frame.setClient(&monitor.table());
  frame.show();
  zor::gui::processEvents(2000);
  long i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.merge(update(i++)));
    if (i % 1000 == 0) {  // let the window thread repaint the queued rows now and then
      state.PauseTiming();
      zor::gui::processEvents(1000);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
  zor::gui::processEvents(2000);
}
BENCHMARK(BM_StoreMergeWithMonitor);

void BM_CellText(benchmark::State& state) {
  QuoteStore store;
  auto list = stockList();
  store.loadStockList(2, list.data(), list.size());
  long i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.text(2, 1 + (i++ % kSecurities), 7));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CellText);

}  // namespace

BENCHMARK_MAIN();

// The quote monitor's trading features under load, on one venue of 16,000
// securities:
// - upkeep of a sorted monitor: one update moved to its place in the
//   order-statistics tree, against the baselines of the bare tree of (last
//   price, row) and of sorting the venue again for every update (what a
//   monitor without the tree would do);
// - the window thread's paint cost of a second of a 10,000-updates-a-second
//   feed with tick colours and flashes (the repaints of changed rows on
//   screen and of the flash ends), against the baseline of one full repaint
//   of the monitor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <numeric>
#include <thread>
#include <utility>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include "views/monitor_order.h"
#include "views/quote_monitor.h"
#include "zor/gui_testing.h"

namespace {

constexpr long kSecurities = 16000;

std::vector<ExtKurs> stockList() {
  std::vector<ExtKurs> list(kSecurities);
  for (long i = 0; i < kSecurities; ++i) {
    ExtKurs& record = list[static_cast<std::size_t>(i)];
    std::memset(&record, 0, sizeof record);
    record.kurs.hapl = 2;
    record.kurs.securityNumber = static_cast<std::int32_t>(1000 + i);
    record.kurs.auxValue = -1;
    for (int v = 0; v < kursValueCount; ++v)
      record.kurs.values[v] = 10.0f + static_cast<float>(i % 1013) * 0.1f;
    record.kurs.values[kvTime] = 100000.0f;
    record.stamm.securityNumber = record.kurs.securityNumber;
    std::strcpy(record.stamm.symbol, "SYM");
    std::strcpy(record.stamm.name, "Name of the security");
  }
  return list;
}

// Update i: a pseudo-random security of the first `spread` rows, a new last price.
Kurs update(long i, long spread) {
  Kurs kurs{};
  kurs.hapl = 2;
  kurs.securityNumber = static_cast<std::int32_t>(1000 + (i * 7919) % spread);
  kurs.auxValue = -1;
  for (int v = 0; v < kursValueCount; ++v) kurs.values[v] = -1.0f;
  kurs.values[kvLast] = 10.0f + static_cast<float>((i * 104729) % 10007) * 0.01f;
  kurs.values[kvTime] = 100000.0f + static_cast<float>(i % 5000);
  return kurs;
}

std::vector<KursStammClass> quotes() {
  std::vector<KursStammClass> all;
  for (const ExtKurs& record : stockList()) all.emplace_back(&record);
  return all;
}

void BM_SortedUpkeepPerUpdate(benchmark::State& state) {
  auto all = quotes();
  MonitorOrder order;
  order.setSort(7, MonitorOrder::descending, [&] { return all; });
  long i = 0;
  for (auto _ : state) {
    Kurs next = update(i, kSecurities);
    auto row = static_cast<std::size_t>(next.securityNumber - 1000);
    static_cast<KursClass&>(all[row]) <<= next;
    benchmark::DoNotOptimize(order.update(static_cast<long>(row) + 1, all[row]));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SortedUpkeepPerUpdate);

// Baseline: the bare order-statistics tree of (last price, row), the
// changed row taken out and put back in per update.
void BM_BareTreePerUpdate(benchmark::State& state) {
  using Entry = std::pair<float, long>;
  using Tree = __gnu_pbds::tree<Entry, __gnu_pbds::null_type, std::greater<Entry>, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  auto all = quotes();
  std::vector<Entry> entries(all.size());
  Tree tree;
  for (std::size_t r = 0; r < all.size(); ++r) {
    entries[r] = {all[r].kurs()->values[kvLast], static_cast<long>(r)};
    tree.insert(entries[r]);
  }
  long i = 0;
  for (auto _ : state) {
    Kurs next = update(i++, kSecurities);
    auto row = static_cast<std::size_t>(next.securityNumber - 1000);
    tree.erase(entries[row]);
    entries[row].first = next.values[kvLast];
    benchmark::DoNotOptimize(tree.insert(entries[row]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareTreePerUpdate);

// Baseline: the venue sorted again by last price for each update.
void BM_ResortPerUpdate(benchmark::State& state) {
  auto all = quotes();
  std::vector<float> last(all.size());
  for (std::size_t r = 0; r < all.size(); ++r) last[r] = all[r].kurs()->values[kvLast];
  std::vector<long> rows(all.size());
  long i = 0;
  for (auto _ : state) {
    Kurs next = update(i++, kSecurities);
    last[static_cast<std::size_t>(next.securityNumber - 1000)] = next.values[kvLast];
    std::iota(rows.begin(), rows.end(), 0L);
    std::sort(rows.begin(), rows.end(), [&](long a, long b) {
      return last[static_cast<std::size_t>(a)] != last[static_cast<std::size_t>(b)]
                 ? last[static_cast<std::size_t>(a)] > last[static_cast<std::size_t>(b)]
                 : a < b;
    });
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResortPerUpdate)->Unit(benchmark::kMicrosecond);

// A shown monitor of the venue, sorted by last price when asked.
struct ShownMonitor {
  explicit ShownMonitor(bool sorted)
      : frame(1, nullptr, nullptr, IRectangle(0, 0, 1000, 700), IFrameWindow::defaultStyle(), "Bench"),
        monitor(10, &frame, store, 2, QuoteMonitor::defaultColumns()) {
    auto list = stockList();
    store.loadStockList(2, list.data(), list.size());
    frame.setClient(&monitor.table());
    frame.show();
    zor::gui::processEvents(5000);
    if (sorted) monitor.sortBy(7, MonitorOrder::descending);
    zor::gui::processEvents(5000);
  }
  QuoteStore store;
  IFrameWindow frame;
  QuoteMonitor monitor;
};

// One iteration: 10,000 updates over the first 400 rows (a busy part of the
// venue, 40 rows of it on screen) merged outside the timing, then the window
// thread's repaints of the changed rows and, after the flashes ended, of the
// flash ends: the paint work of one second of such a feed.
void paintOneSecondOfUpdates(benchmark::State& state, bool sorted) {
  zor::gui::useHeadless(1280, 1024);
  ShownMonitor shown(sorted);
  long i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int n = 0; n < 10000; ++n) shown.store.merge(update(i++, 400));
    state.ResumeTiming();
    zor::gui::processEvents(5000);
    state.PauseTiming();
    std::this_thread::sleep_for(TickFlash::flashTime + 2 * TickFlash::flashSlot);
    state.ResumeTiming();
    zor::gui::processEvents(5000);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
void BM_PaintOf10000UpdatesWithFlashes(benchmark::State& state) { paintOneSecondOfUpdates(state, false); }
BENCHMARK(BM_PaintOf10000UpdatesWithFlashes)->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_PaintOf10000UpdatesSortedWithFlashes(benchmark::State& state) {
  paintOneSecondOfUpdates(state, true);
}
BENCHMARK(BM_PaintOf10000UpdatesSortedWithFlashes)->Unit(benchmark::kMillisecond)->Iterations(5);

// Baseline: the whole monitor painted once.
void BM_FullRepaint(benchmark::State& state) {
  zor::gui::useHeadless(1280, 1024);
  ShownMonitor shown(false);
  for (auto _ : state) {
    shown.monitor.table().cellCanvas()->refresh();
    zor::gui::processEvents(5000);
  }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

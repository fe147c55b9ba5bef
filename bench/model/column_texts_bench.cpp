// The display path: all 31 column texts of a batch of varied quotes
// (KursStammClass::asString), beside a baseline that only formats the same
// number of floats of the same quotes with snprintf("%.2f"). Both report
// cells per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "zor/zorstd.h"

namespace {

constexpr int columnCount = 31;
constexpr int batchSize = 256;

// Venues with two decimals, four decimals, fractions, suffixes and issuers;
// options and futures; some values unset.
std::vector<KursStammClass> makeBatch() {
  const long venues[] = {2, 12, 5, 47, 41, 1, 44, 3};
  std::vector<KursStammClass> batch;
  for (int i = 0; i < batchSize; ++i) {
    ExtKurs ext;
    std::memset(&ext, 0, sizeof ext);
    Kurs& k = ext.kurs;
    k.hapl = static_cast<std::int32_t>(venues[i % 8]);
    k.securityNumber = 700000 + i;
    k.expiryCode = i % 3 == 0 ? 1 + i % 240 : 0;
    k.strike = i % 6 == 0 ? 100 + i : 0;
    k.auxValue = -1;
    for (int v = 0; v < kursValueCount; ++v)
      k.values[v] = (i + v) % 7 == 0 ? -1.0f : 10.0f + (i * 37 + v * 11) % 1000 / 7.0f;
    k.values[kvPrevDate] = 14.125f;
    k.values[kvTime] = 93005.0f + i;
    k.values[kvLastSuffix] = static_cast<float>(i % 40);
    ext.stamm.stammId = i % 5 == 0 ? -1 : 0;
    ext.stamm.securityNumber = k.securityNumber;
    std::snprintf(ext.stamm.symbol, sizeof ext.stamm.symbol, "S%d", i);
    std::snprintf(ext.stamm.name, sizeof ext.stamm.name, "Wertpapier Nummer %d", i);
    batch.emplace_back(&ext);
  }
  return batch;
}

void ColumnTexts(benchmark::State& state) {
  std::vector<KursStammClass> batch = makeBatch();
  for (auto _ : state) {
    for (const KursStammClass& quote : batch) {
      for (int column = 0; column < columnCount; ++column) {
        IString text = quote.asString(column, -1);
        benchmark::DoNotOptimize(text);
      }
    }
  }
  state.counters["cells/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * batchSize * columnCount, benchmark::Counter::kIsRate);
}
BENCHMARK(ColumnTexts);

void SnprintfBaseline(benchmark::State& state) {
  std::vector<KursStammClass> batch = makeBatch();
  char buffer[64];
  for (auto _ : state) {
    for (const KursStammClass& quote : batch) {
      const Kurs* k = quote.kurs();
      for (int column = 0; column < columnCount; ++column) {
        std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(k->values[column % kursValueCount]));
        benchmark::DoNotOptimize(buffer);
      }
    }
  }
  state.counters["cells/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * batchSize * columnCount, benchmark::Counter::kIsRate);
}
BENCHMARK(SnprintfBaseline);

}  // namespace

BENCHMARK_MAIN();

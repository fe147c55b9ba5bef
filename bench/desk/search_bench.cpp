// The instrument search while a user types, over 16,310 instruments (every
// venue's stock list loaded): the time from one more key to the new matches,
// for a symbol, a name word and a security number being typed; against the
// baseline of building the folded index again (what a search that folded on
// every key would pay); and the index built from a full store.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "views/instrument_search.h"

namespace {

constexpr long kInstruments = 16310;

std::vector<SearchEntry> entries() {
  static const char* const words[] = {"Deutsche", "Münchener", "Bank",     "Versicherung",
                                      "Telekom",  "Holding",   "Grün",     "Energie",
                                      "AG",       "SE",        "Logistik", "Bäckerei"};
  std::vector<SearchEntry> all;
  for (long i = 0; i < kInstruments; ++i) {
    SearchEntry entry;
    entry.hapl = 1 + i % 12;
    entry.row = 1 + i / 12;
    entry.securityNumber = 100000 + i * 37;
    entry.symbol = std::string(1, static_cast<char>('A' + i % 26)) + static_cast<char>('A' + (i / 26) % 26) +
                   static_cast<char>('A' + (i / 676) % 26);
    entry.name = std::string(words[i % 12]) + " " + words[(i / 12) % 12] + " " + words[(i / 144) % 12];
    all.push_back(std::move(entry));
  }
  return all;
}

// Types the text key by key; each iteration is one key's search.
void typeKeys(benchmark::State& state, const std::string& text) {
  const InstrumentSearch search(entries());
  std::size_t typed = 0;
  for (auto _ : state) {
    typed = typed % text.size() + 1;
    benchmark::DoNotOptimize(search.find(std::string_view(text).substr(0, typed), 50));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_KeyToMatchesSymbol(benchmark::State& state) { typeKeys(state, "DBK"); }
BENCHMARK(BM_KeyToMatchesSymbol)->Unit(benchmark::kMicrosecond);

void BM_KeyToMatchesName(benchmark::State& state) { typeKeys(state, "munchener vers"); }
BENCHMARK(BM_KeyToMatchesName)->Unit(benchmark::kMicrosecond);

void BM_KeyToMatchesNumber(benchmark::State& state) { typeKeys(state, "514000"); }
BENCHMARK(BM_KeyToMatchesNumber)->Unit(benchmark::kMicrosecond);

// What opening the search and each arriving stock list cost: the index
// built from a store holding every venue's instruments.
void BM_IndexFromStore(benchmark::State& state) {
  QuoteStore store;
  std::vector<std::vector<ExtKurs>> venues(12);
  for (const SearchEntry& entry : entries()) {
    ExtKurs record{};
    record.kurs.hapl = static_cast<std::int32_t>(entry.hapl);
    record.kurs.securityNumber = static_cast<std::int32_t>(entry.securityNumber);
    record.kurs.auxValue = -1;
    for (int v = 0; v < kursValueCount; ++v) record.kurs.values[v] = 10.0f;
    record.stamm.securityNumber = record.kurs.securityNumber;
    std::strncpy(record.stamm.symbol, entry.symbol.c_str(), sizeof record.stamm.symbol - 1);
    std::strncpy(record.stamm.name, entry.name.c_str(), sizeof record.stamm.name - 1);
    venues[static_cast<std::size_t>(entry.hapl - 1)].push_back(record);
  }
  for (std::size_t i = 0; i < venues.size(); ++i)
    store.loadStockList(static_cast<long>(i) + 1, venues[i].data(), venues[i].size());
  for (auto _ : state) benchmark::DoNotOptimize(InstrumentSearch::fromStore(store).size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IndexFromStore)->Unit(benchmark::kMicrosecond);

// Baseline: the index folded again for the key.
void BM_FoldIndexPerKey(benchmark::State& state) {
  const std::vector<SearchEntry> all = entries();
  for (auto _ : state) {
    InstrumentSearch search(all);
    benchmark::DoNotOptimize(search.find("dbk", 50));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FoldIndexPerKey)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Quote updates as a client receives them: a stream of partial quotes (2 to 6
// values set, the rest -1.0) merged into stored quotes with KursClass::<<=,
// and the same updates packed into their images and unpacked again (the
// checked form a reader of files and messages uses). Reports updates per
// second and the average packed size of an update.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "zor/zorstd.h"

namespace {

constexpr int storedCount = 512;
constexpr int streamLength = 4096;

// The update kinds of a trading day and the values each sets.
const std::vector<std::vector<int>> updateKinds = {
    {kvLast, kvTime, kvLastQuantity, kvVolume},                // trade
    {kvBid, kvAsk},                                            // quote
    {kvBid, kvBidQuantity, kvAsk, kvAskQuantity},              // quote with sizes
    {kvLast, kvTime, kvVolume, kvBid, kvAsk, kvLastQuantity},  // trade with quote
    {kvLast, kvHigh, kvTime},                                  // new high
    {kvLast, kvLow, kvTime, kvVolume, kvLastQuantity},         // new low
};

Kurs quoteOf(long index) {
  Kurs kurs = *KursClass(index % 7 == 0 ? 5 : 2, 700000 + index, 0, 0).kurs();
  kurs.month = 3;
  kurs.day = 6;
  return kurs;
}

std::vector<Kurs> makeStream() {
  std::vector<Kurs> stream;
  std::uint32_t seed = 12345;
  for (int i = 0; i < streamLength; ++i) {
    seed = seed * 1664525u + 1013904223u;
    long security = static_cast<long>(seed >> 8) % storedCount;
    Kurs update = quoteOf(security);
    const std::vector<int>& kind = updateKinds[(seed >> 4) % updateKinds.size()];
    for (int index : kind) {
      float price = 100.0f + static_cast<float>((seed >> 12) % 400) / 16.0f;
      update.values[index] = index == kvTime ? 90000.0f + static_cast<float>(i) : price;
    }
    stream.push_back(update);
  }
  return stream;
}

void MergeStream(benchmark::State& state) {
  std::vector<KursClass> stored;
  for (long i = 0; i < storedCount; ++i) stored.emplace_back(quoteOf(i));
  const std::vector<Kurs> stream = makeStream();
  for (auto _ : state) {
    for (const Kurs& update : stream)
      stored[static_cast<std::size_t>(update.securityNumber - 700000)] <<= update;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * streamLength);
}
BENCHMARK(MergeStream);

void PackUnpack(benchmark::State& state) {
  const std::vector<Kurs> stream = makeStream();
  PackedKurs receiver(static_cast<const Kurs*>(nullptr));
  std::int64_t packedBytes = 0;
  for (auto _ : state) {
    for (const Kurs& update : stream) {
      PackedKurs sender(&update);
      const auto length = static_cast<std::size_t>(sender.packedLength());
      packedBytes += sender.packedLength();
      benchmark::DoNotOptimize(receiver.unpack(sender.packedData(), length));
    }
    benchmark::ClobberMemory();
  }
  const double updates = static_cast<double>(state.iterations()) * streamLength;
  state.SetItemsProcessed(static_cast<std::int64_t>(updates));
  state.counters["bytes/update"] = static_cast<double>(packedBytes) / updates;
}
BENCHMARK(PackUnpack);

}  // namespace

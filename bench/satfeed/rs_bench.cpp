// RS(255,239) decoding: our decoder (one codeword at a time, and the lane
// check of a whole interleaved receive file) against libfec on the same
// codewords: clean, 4 errors, 8 errors, uncorrectable (12 errors).
// libfec keeps the bytes in the reverse order: each codeword is reversed once
// when the inputs are built, outside the timed loops. The "vs libfec" rows
// time both one-codeword decoders in turn within each iteration (thread CPU
// time) and report libfec's time over ours, so that the ratio holds on a busy
// machine.
#include <benchmark/benchmark.h>

#include "codeword_correction.h"
#include "galois_field.h"
#include "reed_solomon.h"
#include "rs_encoder.h"

extern "C" {
#include <fec.h>
}

#include <algorithm>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kCodewords = 465;  // the depth of a file up to 110 KB

struct Inputs {
  std::vector<std::uint8_t> ours;        // codeword k at k * 255
  std::vector<std::uint8_t> reversed;    // the same, bytes reversed (libfec)
  std::vector<std::uint8_t> data;        // interleaved data region (239 * I)
  std::vector<std::uint8_t> redundancy;  // interleaved parity region (16 * I)
};

const Inputs& inputs(int errors) {
  static Inputs cache[13];
  Inputs& in = cache[errors];
  if (!in.ours.empty()) return in;
  std::mt19937 random(static_cast<unsigned>(errors) + 1);
  in.ours.resize(kCodewords * 255);
  in.data.resize(kCodewords * 239);
  in.redundancy.resize(kCodewords * 16);
  for (std::size_t k = 0; k < kCodewords; ++k) {
    std::uint8_t* c = &in.ours[k * 255];
    for (int i = 0; i < 239; ++i) c[i] = static_cast<std::uint8_t>(random());
    satfeed::rsEncode(c);
    std::vector<int> positions(255);
    for (int i = 0; i < 255; ++i) positions[i] = i;
    std::shuffle(positions.begin(), positions.end(), random);
    for (int e = 0; e < errors; ++e) c[positions[e]] ^= static_cast<std::uint8_t>(1 + random() % 255);
    for (int i = 0; i < 239; ++i) in.data[k + kCodewords * i] = c[i];
    for (int i = 0; i < 16; ++i) in.redundancy[k + kCodewords * i] = c[239 + i];
  }
  in.reversed = in.ours;
  for (std::size_t k = 0; k < kCodewords; ++k)
    std::reverse(in.reversed.begin() + k * 255, in.reversed.begin() + (k + 1) * 255);
  return in;
}

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCodewords * 255));
}

void BM_RS_Ours_PerCodeword(benchmark::State& state) {
  const Inputs& in = inputs(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> work(in.ours.size());
  for (auto _ : state) {
    std::memcpy(work.data(), in.ours.data(), work.size());
    for (std::size_t k = 0; k < kCodewords; ++k) benchmark::DoNotOptimize(RSDecodeCodeword(&work[k * 255]));
  }
  setBytes(state);
}

void BM_RS_Ours_InterleavedFile(benchmark::State& state) {
  const Inputs& in = inputs(static_cast<int>(state.range(0)));
  satfeed::CodewordRegions regions;
  regions.data = in.data.data();
  regions.dataLength = in.data.size();
  regions.redundancy = in.redundancy.data();
  regions.redundancyLength = in.redundancy.size();
  regions.depth = kCodewords;
  std::vector<std::uint8_t> enc(kCodewords * 255);
  std::vector<std::uint32_t> changed;
  for (auto _ : state) {
    changed.clear();
    benchmark::DoNotOptimize(satfeed::correctCodewords(regions, enc.data(), changed, false));
  }
  setBytes(state);
}

void BM_RS_Libfec(benchmark::State& state) {
  const Inputs& in = inputs(static_cast<int>(state.range(0)));
  void* rs = init_rs_char(8, 0x171, 0, 1, 16, 0);
  std::vector<std::uint8_t> work(in.reversed.size());
  for (auto _ : state) {
    std::memcpy(work.data(), in.reversed.data(), work.size());
    for (std::size_t k = 0; k < kCodewords; ++k)
      benchmark::DoNotOptimize(decode_rs_char(rs, &work[k * 255], nullptr, 0));
  }
  free_rs_char(rs);
  setBytes(state);
}

// CPU time of the calling thread in seconds (the machine is shared: wall
// time counts other processes' time slices).
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_RS_PerCodeword_VsLibfec(benchmark::State& state) {
  const Inputs& in = inputs(static_cast<int>(state.range(0)));
  void* rs = init_rs_char(8, 0x171, 0, 1, 16, 0);
  std::vector<std::uint8_t> ours(in.ours.size()), theirs(in.reversed.size());
  double oursTotal = 0, theirsTotal = 0;
  for (auto _ : state) {
    std::memcpy(ours.data(), in.ours.data(), ours.size());
    std::memcpy(theirs.data(), in.reversed.data(), theirs.size());
    const double start = threadSeconds();
    for (std::size_t k = 0; k < kCodewords; ++k) benchmark::DoNotOptimize(RSDecodeCodeword(&ours[k * 255]));
    const double middle = threadSeconds();
    for (std::size_t k = 0; k < kCodewords; ++k)
      benchmark::DoNotOptimize(decode_rs_char(rs, &theirs[k * 255], nullptr, 0));
    const double end = threadSeconds();
    oursTotal += middle - start;
    theirsTotal += end - middle;
    state.SetIterationTime(middle - start);
  }
  free_rs_char(rs);
  const double codewords = static_cast<double>(state.iterations() * kCodewords);
  state.counters["ns_per_codeword"] = oursTotal * 1e9 / codewords;
  state.counters["libfec_ns_per_codeword"] = theirsTotal * 1e9 / codewords;
  state.counters["libfec_over_ours"] = theirsTotal / oursTotal;
  setBytes(state);
}

// Arguments: wrong bytes per codeword.
BENCHMARK(BM_RS_Ours_PerCodeword)->Arg(0)->Arg(4)->Arg(8)->Arg(12);
BENCHMARK(BM_RS_Ours_InterleavedFile)->Arg(0)->Arg(4)->Arg(8)->Arg(12);
BENCHMARK(BM_RS_Libfec)->Arg(0)->Arg(4)->Arg(8)->Arg(12);
BENCHMARK(BM_RS_PerCodeword_VsLibfec)->Arg(0)->Arg(4)->Arg(8)->Arg(12)->UseManualTime();

}  // namespace

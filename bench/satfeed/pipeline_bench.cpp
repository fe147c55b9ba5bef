// The whole decoding of a receive file of the largest size (2,031,151 bytes)
// with 120 consecutive lost blocks (fillers of '0'): reading the receive file,
// the working files, correction, rebuilding and the atomic delivery, beside
// the correction of the same codewords alone in memory (with the rebuild of
// the transmitted file from them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "codeword_correction.h"
#include "file_decoding.h"
#include "receive_header.h"
#include "receiver_directories.h"
#include "settings.h"
#include "transmitter.h"

namespace {

constexpr std::size_t kLostFrom = 20000;  // first lost block
constexpr std::size_t kLost = 120;

const std::vector<std::uint8_t>& receiveImage() {
  static const std::vector<std::uint8_t> image = [] {
    satfeed::TransmitFile file;
    file.name = "big.dat";
    file.content.resize(satfeed::largestContentSize(file.name.size()));
    std::uint32_t state = 3;
    for (auto& b : file.content) {
      state = state * 1664525u + 1013904223u;
      b = static_cast<std::uint8_t>(state >> 24);
    }
    auto bytes = satfeed::buildReceiveImage(file);
    std::fill(bytes.begin() + kLostFrom * 31, bytes.begin() + (kLostFrom + kLost) * 31, 0x30);
    return bytes;
  }();
  return image;
}

void BM_Pipeline_ReceiveFileToDelivery(benchmark::State& state) {
  const auto& image = receiveImage();
  const std::string root = std::filesystem::absolute("satfeed-bench-pipeline").string() + "/";
  std::filesystem::create_directories(root + "recdat");
  std::ofstream(root + "recdat/01000000.rec", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  satfeed::SatfeedSettings settings(root + "os2user.ini");
  satfeed::FileDecoder decoder(satfeed::makeReceiverDirectories(root, settings, root + "received/"),
                               settings);
  const bool freshDestination = state.range(0) != 0;
  for (auto _ : state) {
    if (freshDestination) {
      state.PauseTiming();
      std::filesystem::remove(root + "received/big.dat");
      state.ResumeTiming();
    }
    if (decoder.RSCopyFile(root + "recdat/01000000.rec") != 1 || decoder.failedCodewords() != 0)
      return state.SkipWithError("decoding failed");
  }
  state.counters["corrected"] = decoder.correctedBytes();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

void BM_Pipeline_CorrectionInMemory(benchmark::State& state) {
  const auto& image = receiveImage();
  const auto header = satfeed::acceptHeader(image.data(), image.size());
  const satfeed::Geometry g = satfeed::interleaveGeometry(header->base.size);
  satfeed::CodewordRegions regions;
  regions.data = image.data() + header->base.lh;
  regions.dataLength = header->base.size;
  regions.redundancy = regions.data + header->base.size + g.ex;
  regions.redundancyLength = image.size() - header->base.size - 2u * header->base.lh - g.ex;
  regions.depth = g.depth;
  std::vector<std::uint8_t> enc(static_cast<std::size_t>(g.depth) * 255);
  std::vector<std::uint8_t> original(header->base.size);
  std::vector<std::uint32_t> changed;
  for (auto _ : state) {
    changed.clear();
    const auto counts = satfeed::correctCodewords(regions, enc.data(), changed, false);
    satfeed::rebuildOriginal(regions, enc.data(), changed, header->base.size, original.data());
    if (counts.failedCodewords) return state.SkipWithError("correction failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

// Argument 0: the delivery replaces the file delivered before; 1: the
// destination is new (the earlier delivery is removed outside the timing).
BENCHMARK(BM_Pipeline_ReceiveFileToDelivery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pipeline_CorrectionInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

// -lh5- decompression from memory: our decoder against liblhasa on the same
// archive of several MB. The archive is made once with jlha (jlha-utils) from
// a deterministic text built out of the test data.
#include <benchmark/benchmark.h>

#include "lzh_member.h"

extern "C" {
#include <lhasa.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Times two decompressors over one in-memory archive, which is loaded or built on first use and
// then shared by both benchmarks. Ours gets the whole buffer in one call, while liblhasa pulls its
// input through memoryRead and hands out the text in pieces. Both rates count unpacked bytes, so
// they compare directly.
constexpr std::size_t kTextSize = 6u << 20;

std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes;
  char chunk[65536];
  // A short final read sets the fail state but still leaves gcount above 0, so the tail is kept; a
  // file that cannot be opened gives an empty vector.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
  return bytes;
}

// The archive, or empty when jlha is missing.
const std::vector<std::uint8_t>& archive() {
  // Runs once per process, so a failed build is remembered as empty and both benchmarks skip.
  static const std::vector<std::uint8_t> bytes = [] {
    const std::string dir = "satfeed-bench-lzh";
    const std::string archivePath = dir + "/big.lzh";
    std::vector<std::uint8_t> existing = readAll(archivePath);
    // An archive from an earlier run is reused unchecked; delete it after changing kTextSize or
    // the source text.
    if (!existing.empty()) return existing;
    std::system(("mkdir -p " + dir).c_str());
    // Lines of the test text, shuffled by a fixed generator, with numbers changed.
    const std::vector<std::uint8_t> text = readAll(SATFEED_BENCH_TEXT);
    std::string out;
    std::uint32_t state = 7;
    while (out.size() < kTextSize) {
      // Unsigned wrap-around is intended. From 7 the first state is 1025555898, so the first line
      // ends in 55898.
      state = state * 1664525u + 1013904223u;
      // With a text over 100 bytes, the margin keeps the 60-byte slice inside it.
      const std::size_t start = (state >> 8) % (text.size() - 100);
      out.append(reinterpret_cast<const char*>(text.data()) + start, 60);
      out += std::to_string(state % 100000) + "\n";
    }
    // The temporary stream closes at the end of this statement, so the file is complete before
    // jlha reads it.
    std::ofstream(dir + "/big.txt", std::ios::binary) << out;
    if (std::system(("cd " + dir + " && jlha c0o5 big.lzh big.txt > /dev/null 2>&1").c_str()) != 0)
      return std::vector<std::uint8_t>();
    return readAll(archivePath);
  }();
  return bytes;
}

struct Memory {
  const std::vector<std::uint8_t>* bytes;
  std::size_t offset;
};

int memoryRead(void* handle, void* buf, size_t length) {
  auto* m = static_cast<Memory*>(handle);
  // Clamped to what is left; at the end this gives 0, which tells liblhasa that the input is over.
  const std::size_t n = std::min(length, m->bytes->size() - m->offset);
  std::memcpy(buf, m->bytes->data() + m->offset, n);
  m->offset += n;
  return static_cast<int>(n);
}

void BM_LZH_Ours(benchmark::State& state) {
  const auto& bytes = archive();
  if (bytes.empty()) return state.SkipWithError("jlha is needed to make the archive");
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    if (satfeed::unpackLzhMember(bytes.data(), bytes.size(), out) != satfeed::LzhStatus::ok)
      return state.SkipWithError("unpacking failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

void BM_LZH_Liblhasa(benchmark::State& state) {
  const auto& bytes = archive();
  if (bytes.empty()) return state.SkipWithError("jlha is needed to make the archive");
  static const LHAInputStreamType type = {memoryRead, nullptr, nullptr};
  // The text passes kTextSize by at most 65 bytes (60 copied, up to 5 digits, a newline), which
  // the extra room covers.
  std::vector<std::uint8_t> out(kTextSize + 65536);
  std::size_t total = 0;
  for (auto _ : state) {
    Memory memory{&bytes, 0};
    LHAInputStream* stream = lha_input_stream_new(&type, &memory);
    LHAReader* reader = lha_reader_new(stream);
    // Moves to the first member; lha_reader_read has nothing to unpack before this.
    lha_reader_next_file(reader);
    total = 0;
    for (std::size_t n; (n = lha_reader_read(reader, out.data() + total, 65536)) > 0;) total += n;
    // The reader goes first because it still refers to the stream.
    lha_reader_free(reader);
    lha_input_stream_free(stream);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}

BENCHMARK(BM_LZH_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LZH_Liblhasa)->Unit(benchmark::kMillisecond);

}  // namespace

// The RS(255,239) decoder against libfec, a decoder of the same code written
// independently (init_rs_char(8, 0x171, 0, 1, 16, 0); libfec keeps the bytes
// of a codeword in the reverse order). Both are bounded-distance decoders, so
// on every word they must give the same result code and the same output
// word: random codewords with 0..16 wrong bytes, and constant and other
// low-entropy words with 0..12 changed bytes (the words on which accepting an
// inconsistent Euclid solution "corrected" to a non-codeword). Checked for
// the one-codeword entry and for the receive path (lane check, then the
// correction from the lane syndromes).
#include <gtest/gtest.h>

extern "C" {
#include <fec.h>
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codeword_correction.h"
#include "galois_field.h"
#include "reed_solomon.h"
#include "rs_encoder.h"

using namespace satfeed;
using Codeword = std::array<std::uint8_t, 255>;

namespace {

struct Answer {
  int result;
  Codeword word;
};

class LibfecDecoder {
 public:
  LibfecDecoder() : m_rs(init_rs_char(8, 0x171, 0, 1, 16, 0)) {}
  ~LibfecDecoder() { free_rs_char(m_rs); }
  LibfecDecoder(const LibfecDecoder&) = delete;
  LibfecDecoder& operator=(const LibfecDecoder&) = delete;

  Answer decode(const Codeword& received) const {
    Codeword reversed = received;
    std::reverse(reversed.begin(), reversed.end());
    const int result = decode_rs_char(m_rs, reversed.data(), nullptr, 0);
    std::reverse(reversed.begin(), reversed.end());
    // libfec says "uncorrectable" with a negative count (Debian's build: -3).
    return {result < 0 ? -1 : result, reversed};
  }

 private:
  void* m_rs;
};

// Changes count distinct random bytes of word to other values.
void changeBytes(Codeword& word, unsigned count, std::mt19937& random) {
  std::array<unsigned, 255> positions{};
  for (unsigned i = 0; i < 255; ++i) positions[i] = i;
  for (unsigned n = 0; n < count; ++n) {
    std::swap(positions[n], positions[n + random() % (255 - n)]);
    word[positions[n]] ^= static_cast<std::uint8_t>(1 + random() % 255);
  }
}

// Words with little information in them, as real files are full of.
std::vector<Codeword> lowEntropyWords(std::mt19937& random) {
  std::vector<Codeword> words;
  for (unsigned value = 0; value < 256; ++value) {
    Codeword c;
    c.fill(static_cast<std::uint8_t>(value));
    words.push_back(c);
  }
  for (unsigned period = 2; period <= 17; ++period) {  // repeated short patterns
    Codeword c;
    for (unsigned i = 0; i < 255; ++i) c[i] = static_cast<std::uint8_t>(0x30 + (i % period) * 7);
    words.push_back(c);
  }
  for (int n = 0; n < 16; ++n) {  // two symbols, mostly zeros, ramps
    Codeword two, sparse{}, ramp;
    const auto a = static_cast<std::uint8_t>(random()), b = static_cast<std::uint8_t>(random());
    for (unsigned i = 0; i < 255; ++i) {
      two[i] = random() % 2 ? a : b;
      ramp[i] = static_cast<std::uint8_t>(i * (n + 1));
    }
    for (int k = 0; k < 5; ++k) sparse[random() % 255] = a;
    words.push_back(two);
    words.push_back(sparse);
    words.push_back(ramp);
  }
  for (unsigned value : {0x00u, 0x20u, 0x57u, 0xffu}) {  // codewords of constant data
    Codeword c;
    c.fill(static_cast<std::uint8_t>(value));
    rsEncode(c.data());
    words.push_back(c);
  }
  return words;
}

// Random codewords with 0..16 wrong bytes, then low-entropy words with 0..12
// changed bytes, each with libfec's answer.
struct Case {
  Codeword received;
  Answer libfec;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = [] {
    LibfecDecoder libfec;
    std::mt19937 random(19);
    std::vector<Case> list;
    for (unsigned errors = 0; errors <= 16; ++errors)
      for (int trial = 0; trial < 200; ++trial) {
        Codeword c{};
        for (unsigned i = 0; i < K; ++i) c[i] = static_cast<std::uint8_t>(random());
        rsEncode(c.data());
        changeBytes(c, errors, random);
        list.push_back({c, libfec.decode(c)});
      }
    for (const Codeword& base : lowEntropyWords(random))
      for (unsigned changed = 0; changed <= 12; ++changed)
        for (int trial = 0; trial < 8; ++trial) {
          Codeword c = base;
          changeBytes(c, changed, random);
          list.push_back({c, libfec.decode(c)});
        }
    return list;
  }();
  return all;
}

std::string describe(std::size_t index, const Codeword& received) {
  std::string text = "case " + std::to_string(index) + ":";
  static const char* hex = "0123456789abcdef";
  for (const std::uint8_t b : received) {
    text += hex[b >> 4];
    text += hex[b & 15];
  }
  return text;
}

TEST(ReedSolomonDifferential, OneCodewordEntryAnswersAsLibfec) {
  int corrected = 0, failed = 0;
  for (std::size_t n = 0; n < cases().size(); ++n) {
    const Case& c = cases()[n];
    Codeword word = c.received;
    const int result = RSDecodeCodeword(word.data());
    ASSERT_EQ(result, c.libfec.result) << describe(n, c.received);
    ASSERT_EQ(word, c.libfec.word) << describe(n, c.received);
    corrected += result > 0;
    failed += result < 0;
  }
  // Both kinds of answer occur in good numbers.
  EXPECT_GT(corrected, 1000);
  EXPECT_GT(failed, 1000);
}

TEST(ReedSolomonDifferential, ReceivePathAnswersAsLibfec) {
  // The cases as the codewords of interleaved receive files of depth 93.
  constexpr std::uint32_t kDepth = 93;
  std::vector<std::uint8_t> data(K * kDepth), redundancy(NROOTS * kDepth), enc(N * kDepth);
  for (std::size_t first = 0; first < cases().size(); first += kDepth) {
    const std::size_t count = std::min<std::size_t>(kDepth, cases().size() - first);
    std::fill(data.begin(), data.end(), 0);
    std::fill(redundancy.begin(), redundancy.end(), 0);
    for (std::size_t k = 0; k < count; ++k) {
      const Codeword& received = cases()[first + k].received;
      for (std::size_t i = 0; i < K; ++i) data[k + kDepth * i] = received[i];
      for (std::size_t i = 0; i < NROOTS; ++i) redundancy[k + kDepth * i] = received[K + i];
    }
    CodewordRegions regions;
    regions.data = data.data();
    regions.dataLength = data.size();
    regions.redundancy = redundancy.data();
    regions.redundancyLength = redundancy.size();
    regions.depth = kDepth;
    std::vector<std::uint32_t> changed;
    const CorrectionCounts counts = correctCodewords(regions, enc.data(), changed, false);

    CorrectionCounts expected;
    std::vector<std::uint32_t> expectedChanged;
    for (std::size_t k = 0; k < count; ++k) {
      const Case& c = cases()[first + k];
      const Codeword word = [&] {
        Codeword w;
        std::copy_n(enc.begin() + static_cast<std::ptrdiff_t>(k * N), N, w.begin());
        return w;
      }();
      ASSERT_EQ(word, c.libfec.word) << describe(first + k, c.received);
      if (c.libfec.result > 0) {
        expectedChanged.push_back(static_cast<std::uint32_t>(k));
        expected.correctedBytes += static_cast<std::uint32_t>(c.libfec.result);
      }
      if (c.libfec.result < 0) ++expected.failedCodewords;
    }
    ASSERT_EQ(changed, expectedChanged) << "block from case " << first;
    ASSERT_EQ(counts.correctedBytes, expected.correctedBytes) << "block from case " << first;
    // Lanes beyond the cases are zero words: clean.
    ASSERT_EQ(counts.failedCodewords, expected.failedCodewords) << "block from case " << first;
  }
}

}  // namespace

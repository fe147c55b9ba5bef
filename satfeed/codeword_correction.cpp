// correctCodewords and rebuildOriginal: lane-block syndromes, the corrected image, the rebuilt file.
#include "codeword_correction.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "galois_field.h"
#include "rs_batch.h"
#include "rs_decoder.h"
#include "trace.h"

namespace satfeed {
namespace {

#if defined(__SSE2__)
// The 16 x 16 byte tile of rows [i0, i0 + 16) and lanes [lane0, lane0 + 16)
// of rows (kLaneBlock bytes a row), transposed: out[l] holds bytes i0.. of
// lane lane0 + l. Four rounds of interleaving, 64 instructions a tile.
void transposeTile(const std::uint8_t* rows, std::size_t i0, std::size_t lane0, __m128i out[16]) {
  __m128i a[16], b[16];
  for (int r = 0; r < 16; ++r)
    a[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + (i0 + r) * kLaneBlock + lane0));
  for (int m = 0; m < 8; ++m) {  // byte pairs of rows 2m, 2m + 1: lanes 0..7, then 8..15
    b[2 * m] = _mm_unpacklo_epi8(a[2 * m], a[2 * m + 1]);
    b[2 * m + 1] = _mm_unpackhi_epi8(a[2 * m], a[2 * m + 1]);
  }
  for (int q = 0; q < 4; ++q) {  // four rows 4q..4q+3: lanes 0..3, 4..7, 8..11, 12..15
    a[4 * q] = _mm_unpacklo_epi16(b[4 * q], b[4 * q + 2]);
    a[4 * q + 1] = _mm_unpackhi_epi16(b[4 * q], b[4 * q + 2]);
    a[4 * q + 2] = _mm_unpacklo_epi16(b[4 * q + 1], b[4 * q + 3]);
    a[4 * q + 3] = _mm_unpackhi_epi16(b[4 * q + 1], b[4 * q + 3]);
  }
  for (int h = 0; h < 2; ++h)  // eight rows 8h..8h+7: two lanes each
    for (int m = 0; m < 4; ++m) {
      b[8 * h + 2 * m] = _mm_unpacklo_epi32(a[8 * h + m], a[8 * h + m + 4]);
      b[8 * h + 2 * m + 1] = _mm_unpackhi_epi32(a[8 * h + m], a[8 * h + m + 4]);
    }
  for (int m = 0; m < 8; ++m) {  // all sixteen rows of one lane
    out[2 * m] = _mm_unpacklo_epi64(b[m], b[m + 8]);
    out[2 * m + 1] = _mm_unpackhi_epi64(b[m], b[m + 8]);
  }
}

// Writes lanes [0, lanes) of rows (N rows and one readable row after them)
// as codewords of N bytes into enc.
void writeCodewords(const std::uint8_t* rows, std::size_t lanes, std::uint8_t* enc) {
  static_assert(kLaneBlock % 16 == 0 && N % 16 == 15);
  __m128i tile[16];
  for (std::size_t lane0 = 0; lane0 < lanes; lane0 += 16) {
    const std::size_t count = std::min<std::size_t>(16, lanes - lane0);
    for (std::size_t i0 = 0; i0 + 16 <= N; i0 += 16) {
      transposeTile(rows, i0, lane0, tile);
      for (std::size_t l = 0; l < count; ++l)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(enc + (lane0 + l) * N + i0), tile[l]);
    }
    // The last 15 rows with the padding row: 15 bytes of each lane.
    constexpr std::size_t last = N - N % 16;
    transposeTile(rows, last, lane0, tile);
    for (std::size_t l = 0; l < count; ++l) {
      alignas(16) std::uint8_t bytes[16];
      _mm_store_si128(reinterpret_cast<__m128i*>(bytes), tile[l]);
      std::memcpy(enc + (lane0 + l) * N + last, bytes, N % 16);
    }
  }
}
#else
void writeCodewords(const std::uint8_t* rows, std::size_t lanes, std::uint8_t* enc) {
  for (std::size_t lane = 0; lane < lanes; ++lane)
    for (std::size_t i = 0; i < N; ++i) enc[lane * N + i] = rows[i * kLaneBlock + lane];
}
#endif

}  // namespace

CorrectionCounts correctCodewords(const CodewordRegions& regions, std::uint8_t* enc,
                                  std::vector<std::uint32_t>& changed, bool fenster) {
  CorrectionCounts counts;
  alignas(32) std::uint8_t rows[(N + 1) * kLaneBlock];  // one padding row for the tiles
  std::memset(rows + N * kLaneBlock, 0, kLaneBlock);
  alignas(32) std::uint8_t syndromes[NROOTS * kLaneBlock];
  const std::size_t depth = regions.depth;
  for (std::size_t first = 0; first < depth; first += kLaneBlock) {
    gatherLaneBlock(regions, first, rows);
    const std::uint32_t dirty = laneSyndromes(rows, syndromes);
    const std::size_t lanes = std::min(kLaneBlock, depth - first);
    writeCodewords(rows, lanes, enc + first * N);
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      const auto k = static_cast<std::uint32_t>(first + lane);
      if (fenster) reportDetail("Fehlerkorrektur: %ld ", static_cast<long>(k));
      if (!(dirty & (1u << lane))) continue;
      std::uint8_t s[NROOTS];
      for (std::size_t j = 0; j < NROOTS; ++j) s[j] = syndromes[j * kLaneBlock + lane];
      const int result = decodeWithSyndromes(enc + k * N, s);
      if (result > 0) {
        changed.push_back(k);
        counts.correctedBytes += static_cast<std::uint32_t>(result);
        if (fenster) reportDetail("Codeword %u korrigiert ...gespeichert", k);
        traceLine("Codeword %u korrigiert ...gespeichert", k);
        reportDetail("Codeword %lu decode ok -> korr. Fehler %u", static_cast<unsigned long>(k),
                     counts.correctedBytes);
      } else {
        ++counts.failedCodewords;
        reportDetail("Codeword %lu Decoding error -> zuviele Fehler", static_cast<unsigned long>(k));
      }
    }
  }
  return counts;
}

void rebuildOriginal(const CodewordRegions& regions, const std::uint8_t* enc,
                     const std::vector<std::uint32_t>& changed, std::uint32_t size, std::uint8_t* original) {
  // Bytes beyond the received data region start as zero; corrected codewords can still fill them
  // below.
  const std::size_t inData = std::min<std::size_t>(size, regions.dataLength);
  if (inData) std::memcpy(original, regions.data, inData);
  std::memset(original + inData, 0, size - inData);
  const std::size_t depth = regions.depth;
  for (const std::uint32_t k : changed) {
    const std::uint8_t* codeword = enc + static_cast<std::size_t>(k) * N;
    // With depth 4, codeword 1 supplies offsets 1, 5 and 9; for size 8 it stops after 5.
    for (std::size_t i = 0, offset = k; i < K && offset < size; ++i, offset += depth)
      original[offset] = codeword[i];
  }
}

}  // namespace satfeed

/*
 * Repairs interleaved codewords in memory and puts the transmitted file together again.
 * correctCodewords gathers them in groups, computes the syndromes of a group at once and decodes
 * singly only those that need it. The list of corrected codewords it fills tells rebuildOriginal
 * which bytes of the plain data copy to replace, so enc and changed must come from the same
 * regions.
 */
#include "codeword_correction.h"

#include <algorithm>
#include <cstring>

#include "galois_field.h"
#include "rs_batch.h"
#include "rs_decoder.h"
#include "trace.h"

namespace satfeed {

CorrectionCounts correctCodewords(const CodewordRegions& regions, std::uint8_t* enc,
                                  std::vector<std::uint32_t>& changed, bool fenster) {
  CorrectionCounts counts;
  alignas(32) std::uint8_t rows[N * kLaneBlock];
  alignas(32) std::uint8_t syndromes[NROOTS * kLaneBlock];
  const std::size_t depth = regions.depth;
  for (std::size_t first = 0; first < depth; first += kLaneBlock) {
    gatherLaneBlock(regions, first, rows);
    const std::uint32_t dirty = laneSyndromes(rows, syndromes);
    // The last group may hold fewer codewords than lanes; the surplus lanes are neither copied to
    // enc nor decoded.
    const std::size_t lanes = std::min(kLaneBlock, depth - first);
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      std::uint8_t* codeword = enc + (first + lane) * N;
      // Turns the lane layout, where byte i of all lanes lies side by side, into consecutive
      // codewords.
      for (std::size_t i = 0; i < N; ++i) codeword[i] = rows[i * kLaneBlock + lane];
    }
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      const auto k = static_cast<std::uint32_t>(first + lane);
      if (fenster) reportDetail("Fehlerkorrektur: %ld ", static_cast<long>(k));
      if (!(dirty & (1u << lane))) continue;
      std::uint8_t s[NROOTS];
      for (std::size_t j = 0; j < NROOTS; ++j) s[j] = syndromes[j * kLaneBlock + lane];
      const int result = decodeWithSyndromes(enc + k * N, s);
      // Only codewords with a nonzero syndrome get here, so a result of 0 counts as a failure too.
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

// Correction of all codewords of a receive file in memory: the codewords are
// checked in lane blocks straight from the interleaved regions, written
// codeword after codeword into the "test.enc" image, and those with a nonzero
// syndrome are corrected there. The rebuilt file is the data region with the
// corrected data bytes put back. Works on the caller's buffers; one decoding
// at a time per buffer set.
#pragma once

#include <cstdint>
#include <vector>

#include "interleave.h"

namespace satfeed {

struct CorrectionCounts {
  std::uint32_t correctedBytes = 0;
  std::uint32_t failedCodewords = 0;
};

// enc receives I * 255 bytes: codeword k at k * 255, corrected where that is
// possible, uncorrectable ones as gathered. changed receives the numbers of
// the codewords that were corrected. fenster adds a report line per codeword.
CorrectionCounts correctCodewords(const CodewordRegions& regions, std::uint8_t* enc,
                                  std::vector<std::uint32_t>& changed, bool fenster);

// The transmitted file: data byte i of codeword k at offset k + I * i, for
// offsets below size. original must hold size bytes.
void rebuildOriginal(const CodewordRegions& regions, const std::uint8_t* enc,
                     const std::vector<std::uint32_t>& changed, std::uint32_t size, std::uint8_t* original);

}  // namespace satfeed

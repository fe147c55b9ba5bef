// Internal entry points of the RS(255,239) decoder (see reed_solomon.h for the
// code definition): syndromes of one codeword, and correction of a codeword
// whose syndromes are already known (the batch check computes them for many
// codewords at once). Work values live in locals; any thread may call these.
#pragma once

#include <cstdint>

#include "rs_remainder.h"

namespace satfeed {

// S_j = r(alpha^j) for j = 0..15 (from the remainder modulo g). Returns true
// when any syndrome is nonzero.
bool computeSyndromes(const std::uint8_t* codeword, std::uint8_t syndromes[16]);

// Corrects codeword in place from its nonzero syndromes. Result as
// RSDecodeCodeword: 1..8 bytes corrected to the one codeword within 8 bytes,
// or -1 with the codeword unchanged when there is none. A result that is no
// codeword (syndromes that do not belong to the word) is undone and gives -1.
int decodeWithSyndromes(std::uint8_t* codeword, const std::uint8_t syndromes[16]);

// The same for syndromes known to belong to the word whose remainder modulo
// g is given (null: as above): the final check needs no pass over the word.
int decodeWithSyndromes(std::uint8_t* codeword, const std::uint8_t syndromes[16],
                        const CodewordRemainder* remainder);

}  // namespace satfeed

// Syndromes of many RS(255,239) codewords at once. Nearly every codeword of a
// good reception is clean, and the interleaving of a receive file already puts
// byte i of consecutive codewords side by side, so the check runs across
// codewords ("lanes") with vector instructions; only codewords with a nonzero
// syndrome go on to the decoder. Thread safe.
#pragma once

#include <cstddef>
#include <cstdint>

namespace satfeed {

inline constexpr std::size_t kLaneBlock = 32;  // codewords checked together

// rows: 255 rows of kLaneBlock bytes; row i holds byte i of the 32 codewords.
// syndromes receives S_j of lane l at [j * kLaneBlock + l] (16 x 32 bytes).
// Returns a mask with bit l set when lane l has any nonzero syndrome.
std::uint32_t laneSyndromes(const std::uint8_t* rows, std::uint8_t* syndromes);

// The portable form of the same computation (also the reference in tests).
std::uint32_t laneSyndromesScalar(const std::uint8_t* rows, std::uint8_t* syndromes);

}  // namespace satfeed

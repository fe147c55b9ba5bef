// The remainder of a received RS(255,239) word modulo the generator polynomial
// g(x) = (x + alpha^0)(x + alpha^1)..(x + alpha^15) (see reed_solomon.h for the
// code definition). A word is a codeword exactly when its remainder is zero,
// and its syndromes follow from the remainder alone: S_j = r(alpha^j) =
// rem(alpha^j), because g(alpha^j) = 0. One pass over the 255 bytes with one
// 16-byte table row per byte decides "clean" far faster than the 16 syndromes.
// The tables are built once and then only read; any thread may call these.
#pragma once

#include <array>
#include <cstdint>

namespace satfeed {

// rem(x) = sum of coefficient[k] x^k, k = 0..15.
struct CodewordRemainder {
  std::array<std::uint8_t, 16> coefficient{};

  bool isZero() const;
};

// g(x), lowest power first; g is monic of degree 16.
const std::array<std::uint8_t, 17>& generatorPolynomial();

// r(x) mod g(x) for the 255 bytes of word (byte i the coefficient of x^i).
CodewordRemainder codewordRemainder(const std::uint8_t* word);

// S_j = rem(alpha^j) for j = 0..15.
void syndromesFromRemainder(const CodewordRemainder& remainder, std::uint8_t syndromes[16]);

}  // namespace satfeed

// RS(255,239) encoder for the transmitting side and for tests. The receiver
// itself never encodes. Parity follows the code definition of the receiver:
// with d(x) the data bytes 0..238 (byte i the coefficient of x^i), bytes
// 239..254 hold the coefficients of x^0..x^15 of (x^16 * d(x)) mod g(x),
// g(x) = (x + alpha^0)(x + alpha^1)..(x + alpha^15). Thread safe.
#pragma once

#include <cstdint>

namespace satfeed {

// Fills codeword[239..254] from codeword[0..238].
void rsEncode(std::uint8_t* codeword);

}  // namespace satfeed

// Systematic RS(255,239) encoding by a division register over g(x).
#include "rs_encoder.h"

#include "galois_field.h"
#include "rs_remainder.h"

namespace satfeed {

void rsEncode(std::uint8_t* codeword) {
  const auto& g = generatorPolynomial();
  std::uint8_t rem[NROOTS] = {};
  // Feeds x^16 * d(x) from its highest coefficient down.
  for (int i = K - 1; i >= 0; --i) {
    const std::uint8_t feedback = codeword[i] ^ rem[NROOTS - 1];
    for (int k = NROOTS - 1; k > 0; --k) rem[k] = rem[k - 1] ^ gfMul(feedback, g[k]);
    rem[0] = gfMul(feedback, g[0]);
  }
  for (unsigned k = 0; k < NROOTS; ++k) codeword[K + k] = rem[k];
}

}  // namespace satfeed

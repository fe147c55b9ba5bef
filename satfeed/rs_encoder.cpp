// Systematic RS(255,239) encoding by a division register over g(x).
#include "rs_encoder.h"

#include <array>

#include "galois_field.h"

namespace satfeed {
namespace {

// g(x) coefficients, lowest power first; g is monic of degree 16.
std::array<std::uint8_t, NROOTS + 1> generator() {
  std::array<std::uint8_t, NROOTS + 1> g{};
  g[0] = 1;
  for (unsigned root = 0; root < NROOTS; ++root) {
    const std::uint8_t a = gfExp(root);
    for (int k = static_cast<int>(root) + 1; k >= 0; --k)
      g[k] = static_cast<std::uint8_t>((k > 0 ? g[k - 1] : 0) ^ gfMul(g[k], a));
  }
  return g;
}

}  // namespace

void rsEncode(std::uint8_t* codeword) {
  static const auto g = generator();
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

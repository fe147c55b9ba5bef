// RS(255,239) decoding: syndromes, the key equation by Euclid's algorithm,
// Chien search and Forney's error values. Every product is one lookup in the
// product table and every quotient a multiplication by the inverse table.
#include "rs_decoder.h"

#include <cstring>
#include <utility>

#include "galois_field.h"
#include "reed_solomon.h"

namespace satfeed {
namespace {

constexpr int kMaxDegree = 16;

// A polynomial over GF(2^8), lowest power first; degree -1 is the zero
// polynomial.
struct Poly {
  int degree = -1;
  std::uint8_t c[kMaxDegree + 1] = {};

  void normalise() {
    while (degree >= 0 && c[degree] == 0) --degree;
  }
};

// Divides dividend by divisor in place: dividend becomes the remainder and
// quotient receives the quotient.
void divide(Poly& dividend, const Poly& divisor, Poly& quotient) {
  const auto& t = gf();
  quotient = Poly{};
  const std::uint8_t leadInverse = t.inverse[divisor.c[divisor.degree]];
  quotient.degree = dividend.degree - divisor.degree;
  if (quotient.degree < 0) {
    quotient.degree = -1;
    return;
  }
  for (int top = dividend.degree; top >= divisor.degree; --top) {
    const std::uint8_t q = t.product[dividend.c[top]][leadInverse];
    const int shift = top - divisor.degree;
    quotient.c[shift] = q;
    if (q == 0) continue;
    const auto* row = t.product[q];
    for (int k = 0; k <= divisor.degree; ++k) dividend.c[k + shift] ^= row[divisor.c[k]];
  }
  dividend.degree = divisor.degree - 1;
  dividend.normalise();
  quotient.normalise();
}

// sum + a * b, clipped to the largest degree the decoder ever needs.
Poly multiplyAdd(const Poly& sum, const Poly& a, const Poly& b) {
  const auto& t = gf();
  Poly result = sum;
  for (int i = 0; i <= a.degree; ++i) {
    if (a.c[i] == 0) continue;
    const auto* row = t.product[a.c[i]];
    for (int k = 0; k <= b.degree && i + k <= kMaxDegree; ++k) result.c[i + k] ^= row[b.c[k]];
  }
  result.degree = kMaxDegree;
  result.normalise();
  return result;
}

std::uint8_t evaluate(const Poly& p, std::uint8_t x) {
  const auto* row = gf().product[x];
  std::uint8_t value = 0;
  for (int k = p.degree; k >= 0; --k) value = row[value] ^ p.c[k];
  return value;
}

}  // namespace

bool computeSyndromes(const std::uint8_t* codeword, std::uint8_t syndromes[16]) {
  const auto& t = gf();
  // Horner's rule per syndrome: S_j = (..(r_254 a^j + r_253) a^j + ..) + r_0.
  std::uint8_t s[NROOTS] = {};
  for (int i = N - 1; i >= 0; --i) {
    const std::uint8_t r = codeword[i];
    s[0] ^= r;
    for (unsigned j = 1; j < NROOTS; ++j) s[j] = t.product[t.exp[j]][s[j]] ^ r;
  }
  std::uint8_t any = 0;
  for (unsigned j = 0; j < NROOTS; ++j) {
    syndromes[j] = s[j];
    any |= s[j];
  }
  return any != 0;
}

int decodeWithSyndromes(std::uint8_t* codeword, const std::uint8_t syndromes[16]) {
  const auto& t = gf();
  Poly rPrev;
  rPrev.degree = NROOTS;
  rPrev.c[NROOTS] = 1;
  Poly r;
  std::memcpy(r.c, syndromes, NROOTS);
  r.degree = NROOTS - 1;
  r.normalise();
  if (r.degree < 0) return 0;
  Poly lambdaPrev;  // 0
  Poly lambda;
  lambda.degree = 0;
  lambda.c[0] = 1;

  while (r.degree >= static_cast<int>(T)) {
    Poly quotient;
    divide(rPrev, r, quotient);  // rPrev becomes the remainder
    Poly lambdaNew = multiplyAdd(lambdaPrev, quotient, lambda);
    std::swap(rPrev, r);  // (R_prev, R) <- (R, remainder)
    lambdaPrev = lambda;
    lambda = lambdaNew;
  }

  const Poly& sigma = lambda;
  const Poly& omega = r;
  const int e = sigma.degree;
  if (e < 1 || e > static_cast<int>(T)) return -1;

  if (e == 1) {
    // A root of 0 is no error location.
    if (sigma.c[0] == 0) return -1;
    const std::uint8_t x = t.product[sigma.c[1]][t.inverse[sigma.c[0]]];
    codeword[t.posLog[x]] ^= syndromes[0];
    return 1;
  }

  // Chien search: term_k holds sigma_k * alpha^(i*k) for the current i.
  std::uint8_t roots[T];
  int rootCount = 0;
  std::uint8_t term[kMaxDegree + 1];
  std::memcpy(term, sigma.c, e + 1);
  for (unsigned i = 0; i < N; ++i) {
    std::uint8_t sum = 0;
    for (int k = 0; k <= e; ++k) sum ^= term[k];
    if (sum == 0) {
      if (rootCount == e) return -1;
      roots[rootCount++] = t.exp[i];
    }
    for (int k = 1; k <= e; ++k) term[k] = t.product[t.exp[k]][term[k]];
  }
  if (rootCount != e) return -1;

  // Forney: apply all corrections only once every root is known.
  const std::uint8_t sigmaLeadInverse = t.inverse[sigma.c[e]];
  for (int m = 0; m < e; ++m) {
    const std::uint8_t x = roots[m];
    const unsigned position = t.posLog[t.inverse[x]];
    const std::uint8_t w = t.product[evaluate(omega, x)][sigmaLeadInverse];
    std::uint8_t d = x;
    for (int k = 0; k < e; ++k)
      if (k != m) d = t.product[d][x ^ roots[k]];
    codeword[position] ^= t.product[w][t.inverse[d]];
  }
  return e;
}

}  // namespace satfeed

extern "C" int RSDecodeCodeword(unsigned char* codeword) {
  std::uint8_t syndromes[satfeed::NROOTS];
  if (!satfeed::computeSyndromes(codeword, syndromes)) return 0;
  return satfeed::decodeWithSyndromes(codeword, syndromes);
}

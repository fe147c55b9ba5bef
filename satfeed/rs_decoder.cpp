// RS(255,239) decoding: syndromes, the key equation by Euclid's algorithm,
// Chien search and Forney's error values. A bounded-distance decoder: it
// corrects a word only to the codeword within 8 bytes of it and answers -1
// when there is none, so every solution is checked before it is applied and
// the corrected word is checked once more. Every product is one lookup in the
// product table and every quotient a multiplication by the inverse table.
#include "rs_decoder.h"

#include <cstring>
#include <utility>

#include "galois_field.h"
#include "reed_solomon.h"
#include "rs_chien.h"
#include "rs_remainder.h"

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

// Positions and values of the errors found; applying the list twice restores
// the word.
struct ErrorList {
  int count = 0;
  unsigned position[T] = {};
  std::uint8_t value[T] = {};

  void add(unsigned at, std::uint8_t error) {
    position[count] = at;
    value[count] = error;
    ++count;
  }
  void applyTo(std::uint8_t* codeword) const {
    for (int m = 0; m < count; ++m) codeword[position[m]] ^= value[m];
  }
};

// Chien search for the roots of sigma (degree e >= 2) and Forney's error
// values. False unless sigma has e distinct roots.
bool locateErrors(const Poly& sigma, const Poly& omega, ErrorList& errors) {
  const auto& t = gf();
  const int e = sigma.degree;
  std::uint8_t roots[T];
  if (chienRoots(sigma.c, e, roots) != e) return false;

  const std::uint8_t sigmaLeadInverse = t.inverse[sigma.c[e]];
  for (int m = 0; m < e; ++m) {
    const std::uint8_t x = roots[m];
    const std::uint8_t w = t.product[evaluate(omega, x)][sigmaLeadInverse];
    std::uint8_t d = x;
    for (int k = 0; k < e; ++k)
      if (k != m) d = t.product[d][x ^ roots[k]];
    errors.add(t.posLog[t.inverse[x]], t.product[w][t.inverse[d]]);
  }
  return true;
}

}  // namespace

bool computeSyndromes(const std::uint8_t* codeword, std::uint8_t syndromes[16]) {
  const CodewordRemainder remainder = codewordRemainder(codeword);
  syndromesFromRemainder(remainder, syndromes);
  return !remainder.isZero();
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

  // Euclid always ends with some pair; it describes e errors only when
  // Omega / Lambda is a proper fraction and Lambda(0) != 0 (then the power
  // series Omega / Lambda reproduces all 16 syndromes) and Lambda has e
  // distinct roots (checked by the Chien search).
  const Poly& sigma = lambda;
  const Poly& omega = r;
  const int e = sigma.degree;
  if (e < 1 || e > static_cast<int>(T) || omega.degree >= e || sigma.c[0] == 0) return -1;

  ErrorList errors;
  if (e == 1) {
    // One error of value Y = S_0 at X = alpha^position: S_j = S_0 X^j for all j.
    const std::uint8_t x = t.product[sigma.c[1]][t.inverse[sigma.c[0]]];
    const auto* times = t.product[x];
    for (unsigned j = 1; j < NROOTS; ++j)
      if (syndromes[j] != times[syndromes[j - 1]]) return -1;
    errors.add(t.posLog[x], syndromes[0]);
  } else if (!locateErrors(sigma, omega, errors)) {
    return -1;
  }
  errors.applyTo(codeword);
  // A guard that costs one remainder: the result must be a codeword.
  if (!codewordRemainder(codeword).isZero()) {
    errors.applyTo(codeword);
    return -1;
  }
  return e;
}

}  // namespace satfeed

extern "C" int RSDecodeCodeword(unsigned char* codeword) {
  // Nearly every codeword is clean: a zero remainder says so without syndromes.
  const satfeed::CodewordRemainder remainder = satfeed::codewordRemainder(codeword);
  if (remainder.isZero()) return 0;
  std::uint8_t syndromes[satfeed::NROOTS];
  satfeed::syndromesFromRemainder(remainder, syndromes);
  return satfeed::decodeWithSyndromes(codeword, syndromes);
}

// RS(255,239) decoding: syndromes, the error locator by Berlekamp-Massey,
// Chien search and Forney's error values. A bounded-distance decoder: it
// corrects a word only to the codeword within 8 bytes of it and answers -1
// when there is none, so every solution is checked before it is applied and
// the corrected word is checked once more. Every product is one lookup in the
// product table and every quotient a multiplication by the inverse table.
#include "rs_decoder.h"

#include <array>
#include <cstring>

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

// x^i mod g(x) for i = 0..254: the remainder of a word with one byte 1.
const CodewordRemainder& unitRemainder(unsigned i) {
  static const auto table = [] {
    std::array<CodewordRemainder, N> rows{};
    std::uint8_t word[N] = {};
    for (unsigned k = 0; k < N; ++k) {
      word[k] = 1;
      rows[k] = codewordRemainder(word);
      word[k] = 0;
    }
    return rows;
  }();
  return table[i];
}

// Whether the word whose remainder is before becomes a codeword once the
// errors are applied: rem(r + E) = rem(r) + sum of Y * (x^position mod g).
bool correctsToCodeword(const CodewordRemainder& before, const ErrorList& errors) {
  const auto& t = gf();
  std::uint8_t sum[NROOTS];
  std::memcpy(sum, before.coefficient.data(), NROOTS);
  for (int m = 0; m < errors.count; ++m) {
    const auto* times = t.product[errors.value[m]];
    const auto& unit = unitRemainder(errors.position[m]).coefficient;
    for (unsigned k = 0; k < NROOTS; ++k) sum[k] ^= times[unit[k]];
  }
  std::uint8_t any = 0;
  for (const std::uint8_t c : sum) any |= c;
  return any == 0;
}

}  // namespace

bool computeSyndromes(const std::uint8_t* codeword, std::uint8_t syndromes[16]) {
  const CodewordRemainder remainder = codewordRemainder(codeword);
  syndromesFromRemainder(remainder, syndromes);
  return !remainder.isZero();
}

int decodeWithSyndromes(std::uint8_t* codeword, const std::uint8_t syndromes[16]) {
  return decodeWithSyndromes(codeword, syndromes, nullptr);
}

int decodeWithSyndromes(std::uint8_t* codeword, const std::uint8_t syndromes[16],
                        const CodewordRemainder* remainder) {
  const auto& t = gf();
  std::uint8_t any = 0;
  for (unsigned j = 0; j < NROOTS; ++j) any |= syndromes[j];
  if (any == 0) return 0;

  // Berlekamp-Massey: the shortest linear recurrence (lambda, length L) that
  // generates S_0 .. S_15. Degrees beyond 16 are cut off: such words have
  // far more than 8 errors and fail the checks below.
  std::uint8_t lambda[kMaxDegree + 1] = {1};
  std::uint8_t previous[kMaxDegree + 1] = {1};
  int length = 0;
  int shift = 1;
  std::uint8_t lastDiscrepancy = 1;
  for (int r = 0; r < static_cast<int>(NROOTS); ++r) {
    std::uint8_t delta = syndromes[r];
    for (int i = 1; i <= length; ++i) delta ^= t.product[lambda[i]][syndromes[r - i]];
    if (delta == 0) {
      ++shift;
      continue;
    }
    const auto* factor = t.product[t.product[delta][t.inverse[lastDiscrepancy]]];
    if (2 * length <= r) {
      std::uint8_t saved[kMaxDegree + 1];
      std::memcpy(saved, lambda, sizeof lambda);
      for (int i = 0; i + shift <= kMaxDegree; ++i) lambda[i + shift] ^= factor[previous[i]];
      std::memcpy(previous, saved, sizeof previous);
      length = r + 1 - length;
      lastDiscrepancy = delta;
      shift = 1;
    } else {
      for (int i = 0; i + shift <= kMaxDegree; ++i) lambda[i + shift] ^= factor[previous[i]];
      ++shift;
    }
  }

  // The recurrence describes e errors only when its length is at most 8 and
  // is the degree of lambda, and lambda has e distinct roots (checked by the
  // Chien search); omega = S * lambda mod x^16 then has a degree below e.
  Poly sigma;
  std::memcpy(sigma.c, lambda, sizeof lambda);
  sigma.degree = kMaxDegree;
  sigma.normalise();
  const int e = sigma.degree;
  if (e < 1 || e > static_cast<int>(T) || e != length) return -1;
  Poly omega;
  for (int i = 0; i < e; ++i) {
    std::uint8_t sum = 0;
    for (int j = 0; j <= i; ++j) sum ^= t.product[syndromes[j]][sigma.c[i - j]];
    omega.c[i] = sum;
  }
  omega.degree = e - 1;
  omega.normalise();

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
  // A guard: the result must be a codeword. With the word's remainder known it
  // follows from the errors alone; otherwise it costs one remainder.
  if (remainder) {
    if (!correctsToCodeword(*remainder, errors)) return -1;
    errors.applyTo(codeword);
    return e;
  }
  errors.applyTo(codeword);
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
  return satfeed::decodeWithSyndromes(codeword, syndromes, &remainder);
}

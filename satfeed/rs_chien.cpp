// chienRoots: the roots of an error locator, one position at a time or 32 at once with AVX2.
#include "rs_chien.h"

#include <cstring>

#include "galois_field.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace satfeed {

int chienRootsScalar(const std::uint8_t* locator, int degree, std::uint8_t* roots) {
  const auto& t = gf();
  // term[k] holds locator_k * alpha^(i*k) for the current i.
  std::uint8_t term[T + 1];
  std::memcpy(term, locator, static_cast<std::size_t>(degree) + 1);
  int found = 0;
  for (unsigned i = 0; i < N && found < degree; ++i) {
    std::uint8_t sum = 0;
    for (int k = 0; k <= degree; ++k) sum ^= term[k];
    if (sum == 0) roots[found++] = t.exp[i];
    for (int k = 1; k <= degree; ++k) term[k] = t.product[t.exp[k]][term[k]];
  }
  return found;
}

#if defined(__x86_64__)
namespace {

constexpr unsigned kLanes = 32;

// For every a: a * x for x = 0..15 (the row of the product table) and
// a * (x << 4); the powers alpha^(k*l) of the first 32 positions.
struct ChienTables {
  alignas(16) std::uint8_t high[FIELDSZ][16];
  alignas(32) std::uint8_t powers[T + 1][kLanes];
};

const ChienTables& chienTables() {
  static const ChienTables tables = [] {
    ChienTables c{};
    for (unsigned a = 0; a < FIELDSZ; ++a)
      for (unsigned x = 0; x < 16; ++x)
        c.high[a][x] = gfMul(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(x << 4));
    for (unsigned k = 0; k <= T; ++k)
      for (unsigned l = 0; l < kLanes; ++l) c.powers[k][l] = gfExp(k * l);
    return c;
  }();
  return tables;
}

#define SATFEED_AVX2 __attribute__((target("avx2"), always_inline)) inline

// v * a, a given by its low and high nibble tables.
SATFEED_AVX2 __m256i times(__m256i v, __m256i low, __m256i high) {
  const __m256i mask = _mm256_set1_epi8(0x0f);
  const __m256i lo = _mm256_and_si256(v, mask);
  const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), mask);
  return _mm256_xor_si256(_mm256_shuffle_epi8(low, lo), _mm256_shuffle_epi8(high, hi));
}

SATFEED_AVX2 __m256i table(const std::uint8_t* sixteen) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
}

__attribute__((target("avx2"))) int chienRootsAvx2(const std::uint8_t* locator, int degree,
                                                   std::uint8_t* roots) {
  const auto& t = gf();
  const ChienTables& c = chienTables();
  // term[k], lane l: locator_k * alpha^(k * (i0 + l)) for the block at i0;
  // step[k] advances it by alpha^(32k) to the next block.
  __m256i term[T + 1], stepLow[T + 1], stepHigh[T + 1];
  for (int k = 0; k <= degree; ++k) {
    const __m256i powers = _mm256_load_si256(reinterpret_cast<const __m256i*>(c.powers[k]));
    term[k] = times(powers, table(t.product[locator[k]]), table(c.high[locator[k]]));
    const std::uint8_t step = gfExp(kLanes * static_cast<unsigned>(k));
    stepLow[k] = table(t.product[step]);
    stepHigh[k] = table(c.high[step]);
  }
  int found = 0;
  for (unsigned i0 = 0; i0 < N && found < degree; i0 += kLanes) {
    __m256i sum = term[0];
    for (int k = 1; k <= degree; ++k) sum = _mm256_xor_si256(sum, term[k]);
    std::uint32_t zero =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(sum, _mm256_setzero_si256())));
    if (i0 + kLanes > N) zero &= (1u << (N - i0)) - 1;  // alpha^255 is alpha^0 again
    for (; zero != 0 && found < degree; zero &= zero - 1)
      roots[found++] = t.exp[i0 + static_cast<unsigned>(__builtin_ctz(zero))];
    for (int k = 1; k <= degree; ++k) term[k] = times(term[k], stepLow[k], stepHigh[k]);
  }
  return found;
}

bool haveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

}  // namespace

int chienRoots(const std::uint8_t* locator, int degree, std::uint8_t* roots) {
  if (haveAvx2()) return chienRootsAvx2(locator, degree, roots);
  return chienRootsScalar(locator, degree, roots);
}
#else
int chienRoots(const std::uint8_t* locator, int degree, std::uint8_t* roots) {
  return chienRootsScalar(locator, degree, roots);
}
#endif

}  // namespace satfeed

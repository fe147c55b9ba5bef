// Lane-parallel syndromes. Each syndrome is Horner's rule over the 255 rows,
// S_j <- S_j * alpha^j + row_i; multiplying 32 bytes by the constant alpha^j
// uses two 16-entry nibble tables and byte shuffles (AVX2), chosen at run
// time, with a portable table-driven form everywhere else.
#include "rs_batch.h"

#include <cstring>

#include "galois_field.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace satfeed {

std::uint32_t laneSyndromesScalar(const std::uint8_t* rows, std::uint8_t* syndromes) {
  const auto& t = gf();
  std::uint32_t dirty = 0;
  for (unsigned j = 0; j < NROOTS; ++j) {
    // Row t.product[alpha^j] turns each multiplication by the constant into one lookup.
    const auto* mul = t.product[t.exp[j]];
    std::uint8_t acc[kLaneBlock] = {};
    // Row 254 holds the highest power, so Horner's rule starts there; after row 0, acc[l] is the
    // sum of row_i * alpha^(i*j) for lane l.
    for (int i = N - 1; i >= 0; --i) {
      const std::uint8_t* row = rows + static_cast<std::size_t>(i) * kLaneBlock;
      for (std::size_t l = 0; l < kLaneBlock; ++l) acc[l] = mul[acc[l]] ^ row[l];
    }
    for (std::size_t l = 0; l < kLaneBlock; ++l)
      if (acc[l]) dirty |= 1u << l;
    std::memcpy(syndromes + j * kLaneBlock, acc, kLaneBlock);
  }
  return dirty;
}

#if defined(__x86_64__)
namespace {

// Multiplication distributes over XOR, so c * 0xB7 is c * 0x07 ^ c * 0xB0, and two 16-entry tables
// per constant replace one of 256. The alignment is required by the aligned load in nibbleTable.
struct NibbleTables {
  alignas(16) std::uint8_t lo[NROOTS][16];
  alignas(16) std::uint8_t hi[NROOTS][16];
};

const NibbleTables& nibbleTables() {
  static const NibbleTables tables = [] {
    NibbleTables n{};
    for (unsigned j = 0; j < NROOTS; ++j)
      for (unsigned x = 0; x < 16; ++x) {
        n.lo[j][x] = gfMul(gfExp(j), static_cast<std::uint8_t>(x));
        n.hi[j][x] = gfMul(gfExp(j), static_cast<std::uint8_t>(x << 4));
      }
    return n;
  }();
  return tables;
}

#define SATFEED_AVX2 __attribute__((target("avx2"), always_inline)) inline

SATFEED_AVX2 __m256i loadRow(const std::uint8_t* rows, int i) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + i * kLaneBlock));
}

SATFEED_AVX2 __m256i nibbleTable(const std::uint8_t* table16) {
  // The byte shuffle looks up within each 128-bit half separately, so both halves need their own
  // copy of the table.
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table16)));
}

// v * c for the constant c whose nibble products are lo and hi.
SATFEED_AVX2 __m256i times(__m256i v, __m256i lo, __m256i hi) {
  const __m256i lowMask = _mm256_set1_epi8(0x0f);
  const __m256i low = _mm256_and_si256(v, lowMask);
  // AVX2 has no byte shift, and the 16-bit shift drags bits across from the neighbouring byte:
  // 0x12F3 becomes 0x012F. The mask cuts the low byte 0x2F to 0x0F, the high nibble of 0xF3, and
  // keeps bit 7 clear, which would make the shuffle return zero.
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), lowMask);
  return _mm256_xor_si256(_mm256_shuffle_epi8(lo, low), _mm256_shuffle_epi8(hi, high));
}

__attribute__((target("avx2"))) std::uint32_t laneSyndromesAvx2(const std::uint8_t* rows,
                                                                std::uint8_t* syndromes) {
  const NibbleTables& n = nibbleTables();
  // S_0 is the plain XOR of all rows.
  __m256i s0 = _mm256_setzero_si256();
  for (int i = 0; i < static_cast<int>(N); ++i) s0 = _mm256_xor_si256(s0, loadRow(rows, i));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(syndromes), s0);
  __m256i any = s0;
  // Three syndromes at a time, so that three independent multiply chains
  // keep the vector units busy.
  for (unsigned j = 1; j < NROOTS; j += 3) {
    // With 16 roots, j runs through 1, 4, 7, 10 and 13, so j + 2 ends exactly at 15. A root count
    // that is not one more than a multiple of three would index past the tables and the syndromes.
    const __m256i lo0 = nibbleTable(n.lo[j]), hi0 = nibbleTable(n.hi[j]);
    const __m256i lo1 = nibbleTable(n.lo[j + 1]), hi1 = nibbleTable(n.hi[j + 1]);
    const __m256i lo2 = nibbleTable(n.lo[j + 2]), hi2 = nibbleTable(n.hi[j + 2]);
    __m256i acc0 = _mm256_setzero_si256(), acc1 = acc0, acc2 = acc0;
    for (int i = N - 1; i >= 0; --i) {
      const __m256i r = loadRow(rows, i);
      acc0 = _mm256_xor_si256(times(acc0, lo0, hi0), r);
      acc1 = _mm256_xor_si256(times(acc1, lo1, hi1), r);
      acc2 = _mm256_xor_si256(times(acc2, lo2, hi2), r);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(syndromes + j * kLaneBlock), acc0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(syndromes + (j + 1) * kLaneBlock), acc1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(syndromes + (j + 2) * kLaneBlock), acc2);
    any = _mm256_or_si256(any, _mm256_or_si256(acc0, _mm256_or_si256(acc1, acc2)));
  }
  // The comparison marks lanes whose syndromes are all zero, so the mask is inverted to mark the
  // others. If only lane 3 is wrong, movemask gives 0xFFFFFFF7 and the result is 0x00000008.
  const __m256i zero = _mm256_cmpeq_epi8(any, _mm256_setzero_si256());
  return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(zero));
}

bool haveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

}  // namespace

// The AVX2 form may run only after this check, since a processor without it would fault on the
// instructions. Both forms fill the same layout and return the same mask.
std::uint32_t laneSyndromes(const std::uint8_t* rows, std::uint8_t* syndromes) {
  if (haveAvx2()) return laneSyndromesAvx2(rows, syndromes);
  return laneSyndromesScalar(rows, syndromes);
}
#else
std::uint32_t laneSyndromes(const std::uint8_t* rows, std::uint8_t* syndromes) {
  return laneSyndromesScalar(rows, syndromes);
}
#endif

}  // namespace satfeed

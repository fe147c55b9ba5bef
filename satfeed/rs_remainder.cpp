// Remainder modulo g(x) by a table-driven division register. The 16
// coefficients are held in two 64-bit words (byte k of the register is the
// coefficient of x^k). Feeding the word from its highest byte down, each step
// shifts the register up by four bytes, takes in four received bytes at the
// bottom, and folds the four bytes pushed out at the top (coefficients of
// x^16..x^19) back in with one table row each: rows[m][a] = a * x^(16+m) mod g.
// Four tables of 4 KiB keep the dependency chain to one step per four bytes.
#include "rs_remainder.h"

#include <bit>
#include <cstring>

#include "galois_field.h"

namespace satfeed {
namespace {

struct Row {
  std::uint64_t low = 0;   // coefficients of x^0..x^7
  std::uint64_t high = 0;  // coefficients of x^8..x^15
};

constexpr unsigned kStep = 4;  // bytes taken in per register step

struct RemainderTables {
  Row rows[kStep][FIELDSZ];
};

Row packRow(const std::uint8_t coefficient[NROOTS]) {
  Row row;
  for (unsigned k = 0; k < 8; ++k) {
    row.low |= std::uint64_t{coefficient[k]} << (8 * k);
    row.high |= std::uint64_t{coefficient[8 + k]} << (8 * k);
  }
  return row;
}

const RemainderTables& remainderTables() {
  static const RemainderTables tables = [] {
    const auto& g = generatorPolynomial();
    RemainderTables t{};
    for (unsigned a = 0; a < FIELDSZ; ++a) {
      // a * x^16 mod g = a * (g_0 + .. + g_15 x^15), as g is monic.
      std::uint8_t value[NROOTS];
      for (unsigned k = 0; k < NROOTS; ++k) value[k] = gfMul(static_cast<std::uint8_t>(a), g[k]);
      for (unsigned m = 0; m < kStep; ++m) {
        t.rows[m][a] = packRow(value);
        // times x: shift up, fold the coefficient of x^16 back in.
        const std::uint8_t top = value[NROOTS - 1];
        for (unsigned k = NROOTS - 1; k > 0; --k) value[k] = value[k - 1] ^ gfMul(top, g[k]);
        value[0] = gfMul(top, g[0]);
      }
    }
    return t;
  }();
  return tables;
}

template <typename Value>
Value loadLittleEndian(const std::uint8_t* bytes) {
  Value value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    if constexpr (sizeof value == 8)
      value = __builtin_bswap64(value);
    else
      value = __builtin_bswap32(value);
  }
  return value;
}

}  // namespace

bool CodewordRemainder::isZero() const {
  std::uint8_t any = 0;
  for (const std::uint8_t c : coefficient) any |= c;
  return any == 0;
}

const std::array<std::uint8_t, 17>& generatorPolynomial() {
  static const std::array<std::uint8_t, NROOTS + 1> g = [] {
    std::array<std::uint8_t, NROOTS + 1> p{};
    p[0] = 1;
    for (unsigned root = 0; root < NROOTS; ++root) {
      const std::uint8_t a = gfExp(root);
      for (int k = static_cast<int>(root) + 1; k >= 0; --k)
        p[k] = static_cast<std::uint8_t>((k > 0 ? p[k - 1] : 0) ^ gfMul(p[k], a));
    }
    return p;
  }();
  return g;
}

CodewordRemainder codewordRemainder(const std::uint8_t* word) {
  const RemainderTables& t = remainderTables();
  // The top 16 bytes are their own remainder.
  std::uint64_t low = loadLittleEndian<std::uint64_t>(word + K);
  std::uint64_t high = loadLittleEndian<std::uint64_t>(word + K + 8);
  // 239 bytes remain: three single steps, then 59 steps of four.
  int i = static_cast<int>(K) - 1;
  for (; (i + 1) % kStep != 0; --i) {
    const unsigned top = static_cast<unsigned>(high >> 56);
    high = (high << 8) | (low >> 56);
    low = (low << 8) | word[i];
    high ^= t.rows[0][top].high;
    low ^= t.rows[0][top].low;
  }
  for (; i >= 0; i -= kStep) {
    const auto top = static_cast<std::uint32_t>(high >> 32);
    high = (high << 32) | (low >> 32);
    low = (low << 32) | loadLittleEndian<std::uint32_t>(word + i - (kStep - 1));
    const Row& r3 = t.rows[3][top >> 24];
    const Row& r2 = t.rows[2][(top >> 16) & 0xFF];
    const Row& r1 = t.rows[1][(top >> 8) & 0xFF];
    const Row& r0 = t.rows[0][top & 0xFF];
    high ^= (r3.high ^ r2.high) ^ (r1.high ^ r0.high);
    low ^= (r3.low ^ r2.low) ^ (r1.low ^ r0.low);
  }
  CodewordRemainder remainder;
  for (unsigned k = 0; k < 8; ++k) {
    remainder.coefficient[k] = static_cast<std::uint8_t>(low >> (8 * k));
    remainder.coefficient[8 + k] = static_cast<std::uint8_t>(high >> (8 * k));
  }
  return remainder;
}

void syndromesFromRemainder(const CodewordRemainder& remainder, std::uint8_t syndromes[16]) {
  // S_j = sum of c_k alpha^(j*k): independent look-ups in the log domain
  // instead of sixteen chains of dependent products. expOrZero continues the
  // exp table with zeros, where the log of a zero coefficient points.
  struct Tables {
    std::uint8_t expOrZero[768] = {};
    std::uint8_t logOrZero[FIELDSZ] = {};
    std::uint16_t jk[NROOTS][NROOTS] = {};  // j * k mod 255
  };
  static const Tables tables = [] {
    const auto& t = gf();
    Tables tab;
    for (unsigned i = 0; i < 2 * MAXELT; ++i) tab.expOrZero[i] = t.exp[i];
    for (unsigned a = 0; a < FIELDSZ; ++a) tab.logOrZero[a] = a == 0 ? 0 : t.log[a];
    for (unsigned j = 0; j < NROOTS; ++j)
      for (unsigned k = 0; k < NROOTS; ++k) tab.jk[j][k] = static_cast<std::uint16_t>(j * k % MAXELT);
    return tab;
  }();
  unsigned logs[NROOTS];
  for (unsigned k = 0; k < NROOTS; ++k) {
    const std::uint8_t c = remainder.coefficient[k];
    logs[k] = c == 0 ? 2 * MAXELT : tables.logOrZero[c];
  }
  for (unsigned j = 0; j < NROOTS; ++j) {
    std::uint8_t s = 0;
    for (unsigned k = 0; k < NROOTS; ++k) s ^= tables.expOrZero[logs[k] + tables.jk[j][k]];
    syndromes[j] = s;
  }
}

}  // namespace satfeed

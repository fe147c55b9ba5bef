// GF(2^8) arithmetic for the RS(255,239) code: the field polynomial 0x171
// (x^8 + x^6 + x^5 + x^4 + 1), exp/log/inverse tables and the 64 KiB product
// table. The tables are computed at compile time and never change, so every
// thread may read them.
#pragma once

#include <cstdint>

namespace satfeed {

inline constexpr unsigned POL = 0x171;
inline constexpr unsigned GF_M = 8;
inline constexpr unsigned MAXELT = 255;
inline constexpr unsigned FIELDSZ = 256;
inline constexpr unsigned N = 255;            // codeword length in bytes
inline constexpr unsigned T = 8;              // correctable bytes per codeword
inline constexpr unsigned K = N - 2 * T;      // data bytes per codeword: 239
inline constexpr unsigned NROOTS = 2 * T;     // parity bytes and syndromes: 16
inline constexpr std::uint8_t kNoLog = 0xFF;  // log of 0: no logarithm

struct GaloisTables {
  std::uint8_t exp[2 * MAXELT];   // alpha^k for k = 0..509 (wraps at 255)
  std::uint8_t log[FIELDSZ];      // log[alpha^k] = k; log[0] = kNoLog
  std::uint8_t posLog[FIELDSZ];   // like log, but posLog[0] = 0
  std::uint8_t inverse[FIELDSZ];  // a^-1; inverse[0] = 0
  std::uint8_t product[FIELDSZ][FIELDSZ];
};

const GaloisTables& gf();

inline std::uint8_t gfMul(std::uint8_t a, std::uint8_t b) { return gf().product[a][b]; }
inline std::uint8_t gfInv(std::uint8_t a) { return gf().inverse[a]; }
inline std::uint8_t gfExp(unsigned k) { return gf().exp[k % MAXELT]; }

}  // namespace satfeed

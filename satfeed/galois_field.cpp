// Builds the GF(2^8) tables at compile time from the field polynomial.
#include "galois_field.h"

#include "reed_solomon.h"
#include "trace.h"

namespace satfeed {
namespace {

// Shift-and-add multiplication with reduction by POL.
constexpr std::uint8_t slowMultiply(unsigned a, unsigned b) {
  unsigned result = 0;
  for (unsigned bit = 0; bit < GF_M; ++bit) {
    if (b & (1u << bit)) result ^= a;
    a <<= 1;
    if (a & 0x100) a ^= POL;
  }
  return static_cast<std::uint8_t>(result);
}

constexpr GaloisTables buildTables() {
  GaloisTables t{};
  unsigned value = 1;
  for (unsigned k = 0; k < MAXELT; ++k) {
    t.exp[k] = static_cast<std::uint8_t>(value);
    t.exp[k + MAXELT] = static_cast<std::uint8_t>(value);
    t.log[value] = static_cast<std::uint8_t>(k);
    t.posLog[value] = static_cast<std::uint8_t>(k);
    value <<= 1;
    if (value & 0x100) value ^= POL;
  }
  t.log[0] = kNoLog;
  t.posLog[0] = 0;
  t.inverse[0] = 0;
  for (unsigned a = 1; a < FIELDSZ; ++a) t.inverse[a] = t.exp[MAXELT - t.log[a]];
  // Products through the logarithms (few enough steps for every compiler's
  // constant evaluation); the spot checks below compare with shift-and-add.
  for (unsigned a = 1; a < FIELDSZ; ++a)
    for (unsigned b = 1; b < FIELDSZ; ++b) t.product[a][b] = t.exp[t.log[a] + t.log[b]];
  return t;
}

constexpr GaloisTables kTables = buildTables();
static_assert(kTables.exp[8] == 0x71, "alpha^8 reduces by the field polynomial");
static_assert(kTables.product[2][0x80] == slowMultiply(2, 0x80));
static_assert(kTables.product[0xE1][0x64] == slowMultiply(0xE1, 0x64));
static_assert(kTables.product[0xFF][0xFF] == slowMultiply(0xFF, 0xFF));
static_assert(kTables.inverse[1] == 1 && kTables.product[7][kTables.inverse[7]] == 1);

}  // namespace

const GaloisTables& gf() { return kTables; }

}  // namespace satfeed

extern "C" void RSG_ConstructGaloisField() {
  satfeed::traceLine("RSG_ConstructGaloisField()");
  satfeed::traceLine("POL=%X GF_M=%u MAXELT=%u FIELDSZ=%u", satfeed::POL, satfeed::GF_M, satfeed::MAXELT,
                     satfeed::FIELDSZ);
}

// Helpers building records for the model tests.
//
// Record fields are packed and may lie at any address, so tests read them by
// value (EXPECT_EQ(+kurs->values[7], ...)) and never bind references to them.
#pragma once

#include <cstring>
#include <initializer_list>
#include <utility>

#include "zor/records.h"

// A quote with all values unset, then the given (index, value) pairs.
inline Kurs makeKurs(long hapl, std::initializer_list<std::pair<int, float>> values = {}, long expiryCode = 0,
                     long strike = 0) {
  Kurs kurs;
  std::memset(&kurs, 0, sizeof kurs);
  kurs.hapl = static_cast<std::int32_t>(hapl);
  kurs.securityNumber = 123456;
  kurs.expiryCode = static_cast<std::int32_t>(expiryCode);
  kurs.strike = static_cast<std::int32_t>(strike);
  kurs.auxValue = -1;
  for (int i = 0; i < kursValueCount; ++i) kurs.values[i] = -1.0f;
  for (auto [index, value] : values) kurs.values[index] = value;
  return kurs;
}

inline Stamm makeStamm(long stammId, long securityNumber, const char* symbol, const char* name) {
  Stamm stamm;
  std::memset(&stamm, 0, sizeof stamm);
  stamm.stammId = static_cast<std::int32_t>(stammId);
  stamm.securityNumber = static_cast<std::int32_t>(securityNumber);
  std::strncpy(stamm.symbol, symbol, sizeof stamm.symbol - 1);
  std::strncpy(stamm.name, name, sizeof stamm.name - 1);
  return stamm;
}

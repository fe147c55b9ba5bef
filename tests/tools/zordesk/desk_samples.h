// Small quote records for the desktop tests: a stock-list entry with master
// data and a broadcast update carrying only some values.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "links/quote_feed_message.h"
#include "zor/packedkurs.h"
#include "zor/records.h"

inline ExtKurs stockEntry(long hapl, long security, const char* symbol, const char* name, float last) {
  ExtKurs record{};
  record.kurs.hapl = static_cast<std::int32_t>(hapl);
  record.kurs.securityNumber = static_cast<std::int32_t>(security);
  record.kurs.auxValue = -1;
  for (int i = 0; i < kursValueCount; ++i) record.kurs.values[i] = -1.0f;
  record.kurs.values[kvLast] = last;
  record.kurs.values[kvBid] = last - 0.5f;
  record.kurs.values[kvAsk] = last + 0.5f;
  record.kurs.values[kvTime] = 100000.0f;
  record.kurs.month = 12;
  record.kurs.day = 15;
  record.stamm.stammId = 1;
  record.stamm.securityNumber = static_cast<std::int32_t>(security);
  std::strncpy(record.stamm.symbol, symbol, sizeof record.stamm.symbol - 1);
  std::strncpy(record.stamm.name, name, sizeof record.stamm.name - 1);
  return record;
}

inline Kurs lastUpdate(long hapl, long security, float last, float time) {
  Kurs update{};
  update.hapl = static_cast<std::int32_t>(hapl);
  update.securityNumber = static_cast<std::int32_t>(security);
  update.auxValue = -1;
  for (int i = 0; i < kursValueCount; ++i) update.values[i] = -1.0f;
  update.values[kvLast] = last;
  update.values[kvTime] = time;
  update.month = 12;
  update.day = 15;
  return update;
}

// A value of a packed quote, read by value (never bind a reference to a
// field of a packed record).
inline float valueAt(const Kurs& kurs, int index) { return kurs.values[index]; }

// A quote feed message of the given kind with the packed images of the quotes;
// extraCount adds to the count it announces.
inline std::vector<unsigned char> feedMessage(std::uint16_t kind, const std::vector<Kurs>& quotes, int extraCount = 0) {
  std::vector<unsigned char> message(quoteFeedHeaderSize, 0);
  const auto count = static_cast<std::uint16_t>(quotes.size() + static_cast<std::size_t>(extraCount));
  message[0] = static_cast<unsigned char>(kind);
  message[1] = static_cast<unsigned char>(kind >> 8);
  message[2] = static_cast<unsigned char>(count);
  message[3] = static_cast<unsigned char>(count >> 8);
  for (const Kurs& quote : quotes) {
    PackedKurs packed(&quote);
    const auto* image = reinterpret_cast<const unsigned char*>(packed.packedData());
    message.insert(message.end(), image, image + packed.packedLength());
  }
  return message;
}

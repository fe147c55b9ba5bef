// Small quote records for the desktop tests: a stock-list entry with master
// data, a whole stock list loaded into a store, a broadcast update carrying
// only some values and a quote feed message.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "links/quote_feed_message.h"
#include "stores/quote_store.h"
#include "wire/quote_feed_codec.h"
#include "zor/packedkurs.h"
#include "zor/records.h"

namespace quotefeed = zor::wire::quotefeed;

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

// A stock list of `count` instruments of one venue, named "Name": security
// numbers from firstSecurity, symbols numbered after `symbol` (S1, S2, ...),
// last prices from firstLast in steps of lastStep, a previous close when
// prevClose is set.
struct StockList {
  long hapl = 1;
  long count = 5;
  long firstSecurity = 1;
  std::string symbol = "S";
  float firstLast = 10.0f;
  float lastStep = 1.0f;
  float prevClose = -1.0f;
};

inline std::vector<ExtKurs> stockList(const StockList& spec) {
  std::vector<ExtKurs> list;
  for (long i = 0; i < spec.count; ++i) {
    const std::string symbol = spec.symbol + std::to_string(i + 1);
    list.push_back(stockEntry(spec.hapl, spec.firstSecurity + i, symbol.c_str(), "Name",
                              spec.firstLast + spec.lastStep * static_cast<float>(i)));
    list.back().kurs.values[kvPrevClose] = spec.prevClose;
  }
  return list;
}

inline void loadStockList(QuoteStore& store, const StockList& spec) {
  const std::vector<ExtKurs> list = stockList(spec);
  store.loadStockList(spec.hapl, list.data(), list.size());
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
inline std::vector<unsigned char> feedMessage(std::uint16_t kind, const std::vector<Kurs>& quotes,
                                              int extraCount = 0) {
  std::vector<unsigned char> message(quotefeed::headerSize);
  const auto count = static_cast<std::uint16_t>(quotes.size() + static_cast<std::size_t>(extraCount));
  quotefeed::encodeHeader({kind, count, 0}, message.data());
  for (const Kurs& quote : quotes) quotefeed::appendImage(message, PackedKurs(&quote));
  return message;
}

// DemoFeed: made-up stock lists and a steady trickle of last prices.
#include "demo_feed.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "zor/clock.h"

namespace {

const char* const kNames[] = {"Nordbahn AG",      "Rheinstahl AG",    "Hansa Versand",     "Alpenkraft",
                              "Elbwerft",          "Sonnenglas",       "Bergbau Union",     "Kaufhof Mitte",
                              "Lindenbank",        "Weserchemie",      "Isar Motoren",      "Tauernstrom",
                              "Ostsee Reederei",   "Mainfunk",         "Harz Kali",         "Spree Textil"};

// Builds the opening record of one security. All values start at -1 and the known ones are then
// filled in.
ExtKurs entry(long hapl, long index) {
  ExtKurs record{};
  record.kurs.hapl = static_cast<std::int32_t>(hapl);
  record.kurs.securityNumber = static_cast<std::int32_t>(500000 + index);
  record.kurs.auxValue = -1;
  for (int i = 0; i < kursValueCount; ++i) record.kurs.values[i] = -1.0f;
  // Prices run from 20.0 to 185.0 in steps of 7.5 and repeat after 23 securities: index 3 gives
  // 42.5, index 23 gives 20.0 again.
  const float price = 20.0f + 7.5f * static_cast<float>(index % 23);
  record.kurs.values[kvPrevClose] = price;
  record.kurs.values[kvOpen] = price;
  record.kurs.values[kvHigh] = price * 1.01f;
  record.kurs.values[kvLow] = price * 0.99f;
  record.kurs.values[kvLast] = price;
  record.kurs.values[kvTime] = 90000.0f;  // the opening trade at 09:00:00
  record.kurs.values[kvVolume] = 1000.0f * static_cast<float>(index + 1);
  record.kurs.values[kvBid] = price - 0.05f;
  record.kurs.values[kvAsk] = price + 0.05f;
  record.stamm.stammId = 0;
  record.stamm.securityNumber = record.kurs.securityNumber;
  // Index 0 becomes "Z001" and index 999 "Z000"; the modulo keeps the number at three digits.
  std::snprintf(record.stamm.symbol, sizeof record.stamm.symbol, "Z%03d", static_cast<int>((index + 1) % 1000));
  std::snprintf(record.stamm.name, sizeof record.stamm.name, "%s", kNames[index % 16]);
  return record;
}

}  // namespace

DemoFeed::DemoFeed(QuoteStore& store, std::vector<long> venues, long securitiesPerVenue)
    : m_store(store), m_venues(std::move(venues)), m_count(securitiesPerVenue) {}

DemoFeed::~DemoFeed() { stop(); }

// The lists are loaded before the thread starts because run() reads its rows back from the store.
void DemoFeed::start() {
  for (long hapl : m_venues) {
    std::vector<ExtKurs> list;
    for (long i = 0; i < m_count; ++i) list.push_back(entry(hapl, i));
    m_store.loadStockList(hapl, list.data(), list.size());
  }
  // Set before the thread exists, or run() could find it false and end at once.
  m_running = true;
  m_thread = std::thread([this] { run(); });
}

// May be called without start() or twice, as the destructor does after an explicit stop; the join
// waits out the current step.
void DemoFeed::stop() {
  m_running = false;
  if (m_thread.joinable()) m_thread.join();
}

void DemoFeed::run() {
  unsigned long step = 0;
  while (m_running) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ++step;
    // Takes the venues in turn. Both this and the row's modulo need at least one venue and one
    // security.
    const long hapl = m_venues[step % m_venues.size()];
    // Rows count from 1. With 10 securities, steps 1, 2 and 3 touch rows 8, 5 and 2.
    const long row = static_cast<long>((step * 7) % static_cast<unsigned long>(m_count)) + 1;
    Kurs update = *m_store.quote(hapl, row).kurs();
    const float last = update.values[kvLast];
    // The copy keeps the security's identity, but its values are reset so that only the new price
    // and time are set. The old price had to be read before this.
    for (int i = 0; i < kursValueCount; ++i) update.values[i] = -1.0f;
    const std::tm now = zor::localNow();
    // Every third step lowers the price, the others raise it: 100 becomes 99.8 or 100.15.
    update.values[kvLast] = last * (step % 3 == 0 ? 0.998f : 1.0015f);
    // Time as the number hhmmss: 09:05:07 gives 90507.
    update.values[kvTime] = static_cast<float>(now.tm_hour * 10000 + now.tm_min * 100 + now.tm_sec);
    m_store.merge(update);
    if (step % 20 == 0) m_store.rollOverIfNewDay();
  }
}

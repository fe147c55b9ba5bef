// A handful of server quote records: shares at German exchanges, a share at
// a venue quoting in 1/64, a currency, a warrant and an option.
#include "samples.h"

#include <cstring>

namespace {

// One row of sample data in plain types. The time is hhmmss held as a number, so 173002 means
// 17:30:02; a float holds every such value exactly.
struct Sample {
  unsigned short stammId, hapl;
  long securityNumber;
  unsigned short expiryCode, strike;
  const char* symbol;
  const char* name;  // code page 850
  float prevClose, open, high, low, last, time, volume, bid, ask, suffix;
};

// Some names are split after a hex escape because the escape would otherwise take in a following
// letter that is also a hex digit, such as the c of "ck". The -1 entries equal the filler that
// sampleRecords puts into values without a sample.
const Sample samples[] = {
    {0, 2, 716460, 0, 0, "SIE", "Siemens AG", 112.40f, 112.80f, 114.05f, 112.10f, 113.95f, 173002, 1843200,
     113.90f, 114.00f, 1},
    {0, 12, 766400, 0, 0, "VOW", "Volkswagen AG", 1290.0f, 1291.5f, 1305.0f, 1280.0f, 1284.5f, 171533, 61500,
     1284.0f, 1286.0f, 0},
    {0, 15, 823212, 0, 0, "MUE",
     "M\x81nchener R\x81"
     "ck",
     690.0f, 688.0f, 701.0f, 686.5f, 699.0f, 165910, 23900, 698.5f, 699.5f, 16},
    {6, 47, 920001, 0, 0, "XYZ",
     "Stahlwerke \x9A"
     "bersee Inc.",
     41.25f, 41.5f, 42.125f, 41.25f, 41.75f, 220000, 512000, 41.6875f, 41.8125f, 0},
    {1, 5, 965275, 0, 0, "USD", "US-Dollar", 1.6712f, 1.6705f, 1.6790f, 1.6688f, -1, 180012, -1, 1.6745f,
     1.6755f, 0},
    {39, 41, 812345, 0, 0, "WAR",
     "Call Gro\xE1"
     "bank 98/99",
     2.15f, 2.10f, 2.30f, 2.05f, 2.2675f, 171000, 40000, 2.25f, 2.285f, 2},
    {26, 1, 845000, 108, 150, "OPT", "Option Industriewerte", 7.60f, 7.80f, 8.40f, 7.50f, 8.10f, 172959, 1200,
     8.05f, 8.15f, 0},
};

}  // namespace

std::vector<TKR> sampleRecords() {
  std::vector<TKR> records;
  for (const Sample& s : samples) {
    TKR tkr;
    // Clears the whole record first, so that fields not set below are zero and the two texts end
    // in a zero byte.
    std::memset(&tkr, 0, sizeof tkr);
    tkr.stammId = s.stammId;
    tkr.hapl = s.hapl;
    tkr.securityNumber = static_cast<std::int32_t>(s.securityNumber);
    tkr.expiryCode = s.expiryCode;
    tkr.strike = s.strike;
    tkr.month = 12;
    tkr.day = 14;
    // Copying at most one byte less than the array leaves its last byte zero, so a text that is
    // too long is cut but still terminated.
    std::strncpy(tkr.symbol, s.symbol, sizeof tkr.symbol - 1);
    std::strncpy(tkr.name, s.name, sizeof tkr.name - 1);
    // The filler has to come before the assignments below, which overwrite it for the values the
    // sample supplies.
    for (int i = 0; i < kursValueCount; ++i) tkr.values[i] = -1.0f;
    tkr.values[kvPrevClose] = s.prevClose;
    // Day plus month / 100, so 11 December, before the record's own date of 14 December.
    tkr.values[kvPrevDate] = 11.12f;
    tkr.values[kvOpen] = s.open;
    tkr.values[kvHigh] = s.high;
    tkr.values[kvLow] = s.low;
    tkr.values[kvLast] = s.last;
    tkr.values[kvTime] = s.time;
    tkr.values[kvVolume] = s.volume;
    tkr.values[kvBid] = s.bid;
    tkr.values[kvAsk] = s.ask;
    tkr.values[kvLastSuffix] = s.suffix;
    records.push_back(tkr);
  }
  return records;
}

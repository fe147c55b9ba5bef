/// @file
/// The fixed-layout market-data records: quote (Kurs), tick (Tick), master data
/// (Stamm), quote with master data (ExtKurs), news page (Page), news headline
/// (HeadLine) and the server's quote record (TKR).
///
/// Records are packed without padding, little-endian, with 32-bit signed
/// integers and IEEE single-precision floats. They hold no pointers and are
/// copied byte for byte between server replies, buffers, files and the
/// application. Text fields hold NUL-terminated code page 850 bytes as received
/// (see zor/cp850.h for showing them to people); a reader must not rely on the
/// terminating NUL being present and reads at most the field's width.
///
/// Value conventions: -1.0 means not set, and every value not greater than 0
/// counts as not set. The 21 quote values are indexed by display column 0..20.
///
/// Packed fields are misaligned: read and write them by value (rec.values[i],
/// or valueOf, setValue and valuesOf below), never through a reference or a
/// pointer. `for (float& v : rec.values)` or `float* p = rec.values` makes a
/// misaligned float reference, undefined behaviour that UBSan reports and that
/// faults on some processors; `for (float v : valuesOf(rec))` is the safe loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if __cplusplus >= 202002L
#include <bit>
#endif

namespace zor {

/// (C++17 has no std::endian: the compiler's byte-order macros say the same.)
#if __cplusplus >= 202002L
static_assert(std::endian::native == std::endian::little,
              "the records are stored little-endian and read in place");
#else
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the records are stored little-endian and read in place");
#endif

/// Indices into Kurs::values (also the display columns 0..20).
enum KursValueIndex {
  kvPrevClose = 0,       ///< XPREV   previous day's closing price
  kvPrevSuffix = 1,      ///< XZUPREV notation suffix of the previous close
  kvPrevVolume = 2,      ///< XPREVQ  previous day's total volume
  kvPrevDate = 3,        ///< XPDD    date of the previous close, day + month / 100
  kvOpen = 4,            ///< XOPPR   opening price
  kvHigh = 5,            ///< XDHP    day high
  kvLow = 6,             ///< XDLP    day low
  kvLast = 7,            ///< XLTP    last traded price
  kvTime = 8,            ///< XLTT    time of the last trade, hhmmss
  kvLastSuffix = 9,      ///< XZULP   notation suffix of the last price
  kvLastQuantity = 10,   ///< XLTQ    quantity of the last trade
  kvVolume = 11,         ///< XTTQ    total volume of the day
  kvBid = 12,            ///< XBMBP   best bid price
  kvBidQuantity = 13,    ///< XBMBQ   best bid quantity
  kvAsk = 14,            ///< XBMAP   best ask price
  kvAskQuantity = 15,    ///< XBMAQ   best ask quantity
  kvExpiryStandIn = 16,  ///< XMABP   stands in for expiryCode when that is 0
  kvStrikeStandIn = 17,  ///< XMAAP   stands in for strike when that is 0
  kvOpenInterest = 18,   ///< XOIQ    open interest
  kvSettlement = 19,     ///< XSMP    settlement price
  kvSecondSuffix = 20,   ///< XZUKA   second notation suffix
  kursValueCount = 21
};

/// The display columns after the quote values (0..20 are KursValueIndex),
/// derived from the quote, its master data or a tick.
enum KursDisplayColumn {
  dcSecurityNumber = 21,  ///< XWPKN     security number
  dcSymbol = 22,          ///< XSYMBOL   symbol (master data)
  dcName = 23,            ///< XNAME     name (master data)
  dcExpiry = 24,          ///< XEXMO     expiry designation
  dcStrike = 25,          ///< XEXPR     strike
  dcVenue = 26,           ///< XTABLE    venue name
  dcTrend = 27,           ///< XTREND    always empty
  dcChangePercent = 28,   ///< XPERCENT  change against the previous close in %
  dcChange = 29,          ///< XCHANGE   change against the previous close as a price
  dcTickDate = 30,        ///<           date of a tick
  displayColumnCount = 31
};

#pragma pack(push, 1)

/// Quote of one security at one venue, 110 bytes.
struct Kurs {
  std::int32_t hapl;  ///< venue (HaPlId)
  std::int32_t securityNumber;
  std::int32_t expiryCode;  ///< 0 none; 1..120 call/future; 121..240 put; US options: two chars
  std::int32_t strike;      ///< 0 for a future or a security without strike
  std::uint32_t flags;      ///< bits 0/1/2 govern open/high/low when combined with an older quote
  std::uint8_t month;       ///< trading day of the record, 0 = unknown
  std::uint8_t day;
  std::int32_t auxValue;         ///< carried for the server, -1 = not set
  float values[kursValueCount];  ///< see KursValueIndex
};

/// One time-stamped update of a quote, 26 bytes. Slots below -1 carry a second
/// meaning as -(x + 1); in a tick older than two days quantity/bid/ask carry
/// the day's open/high/low.
struct Tick {
  std::uint8_t day;
  std::uint8_t month;
  std::uint8_t year;  ///< year - 1900
  std::uint8_t second;
  std::uint8_t minute;
  std::uint8_t hour;
  float price;     ///< last; below -1: settlement s as -(s + 1)
  float quantity;  ///< old tick: open; below -1: issuer code c as -(c + 1)
  float volume;    ///< below -1: open interest n as -(n + 1)
  float bid;       ///< old tick: high; below -1: notation suffix code as -(c + 1)
  float ask;       ///< old tick: low
};

/// Master data of one security, 58 bytes.
struct Stamm {
  std::int32_t stammId;         ///< master-data group, negative = no master data
  std::int32_t securityNumber;  ///< must be greater than 0 for valid master data
  char symbol[9];
  char name[41];
};

/// A quote followed by its master data, 168 bytes.
struct ExtKurs {
  Kurs kurs;
  Stamm stamm;
};

/// One news page, 520 bytes.
struct Page {
  std::int32_t pageNo;
  std::uint8_t reserved[4];  ///< carried unchanged
  char title[256];
  char text[256];
};

/// One news headline, 277 bytes.
struct HeadLine {
  std::int32_t reservedA;  ///< 0 in headlines from a server reply
  std::int32_t pageNo;     ///< the page the headline leads to
  std::int32_t reservedB;  ///< -1 in headlines from a server reply
  std::uint8_t day;
  std::uint8_t month;
  std::int32_t year;  ///< full year
  std::uint8_t second;
  std::uint8_t minute;
  std::uint8_t hour;
  char title[256];
};

/// The quote record of the server's stock replies, 150 bytes (input of TKR2EK).
struct TKR {
  std::uint16_t stammId;
  std::uint16_t hapl;
  std::int32_t securityNumber;
  std::uint16_t expiryCode;
  std::uint16_t strike;
  std::uint8_t unused[2];
  std::uint8_t month;
  std::uint8_t day;
  char symbol[9];
  float values[kursValueCount];
  char name[41];
};

#pragma pack(pop)

/// The quote values of a Kurs or TKR, by value: safe for any alignment.
template <typename Record>
float valueOf(const Record& record, std::size_t index) {
  return record.values[index];
}
template <typename Record>
void setValue(Record& record, std::size_t index, float value) {
  record.values[index] = value;
}
/// All 21 values copied out, for loops: for (float v : valuesOf(record)).
template <typename Record>
std::array<float, kursValueCount> valuesOf(const Record& record) {
  std::array<float, kursValueCount> values;
  std::memcpy(values.data(), reinterpret_cast<const unsigned char*>(&record) + offsetof(Record, values),
              sizeof values);
  return values;
}

/// Layout checks against the record tables.
static_assert(sizeof(float) == 4);
static_assert(sizeof(Kurs) == 110);
static_assert(offsetof(Kurs, securityNumber) == 4 && offsetof(Kurs, expiryCode) == 8);
static_assert(offsetof(Kurs, strike) == 12 && offsetof(Kurs, flags) == 16);
static_assert(offsetof(Kurs, month) == 20 && offsetof(Kurs, day) == 21);
static_assert(offsetof(Kurs, auxValue) == 22 && offsetof(Kurs, values) == 26);

static_assert(sizeof(Tick) == 26);
static_assert(offsetof(Tick, year) == 2 && offsetof(Tick, second) == 3 && offsetof(Tick, hour) == 5);
static_assert(offsetof(Tick, price) == 6 && offsetof(Tick, quantity) == 10);
static_assert(offsetof(Tick, volume) == 14 && offsetof(Tick, bid) == 18 && offsetof(Tick, ask) == 22);

static_assert(sizeof(Stamm) == 58);
static_assert(offsetof(Stamm, securityNumber) == 4 && offsetof(Stamm, symbol) == 8);
static_assert(offsetof(Stamm, name) == 17);

static_assert(sizeof(ExtKurs) == 168 && offsetof(ExtKurs, stamm) == 110);

static_assert(sizeof(Page) == 520);
static_assert(offsetof(Page, title) == 8 && offsetof(Page, text) == 264);

static_assert(sizeof(HeadLine) == 277);
static_assert(offsetof(HeadLine, pageNo) == 4 && offsetof(HeadLine, reservedB) == 8);
static_assert(offsetof(HeadLine, day) == 12 && offsetof(HeadLine, month) == 13);
static_assert(offsetof(HeadLine, year) == 14 && offsetof(HeadLine, second) == 18);
static_assert(offsetof(HeadLine, hour) == 20 && offsetof(HeadLine, title) == 21);

static_assert(sizeof(TKR) == 150);
static_assert(offsetof(TKR, hapl) == 2 && offsetof(TKR, securityNumber) == 4);
static_assert(offsetof(TKR, expiryCode) == 8 && offsetof(TKR, strike) == 10);
static_assert(offsetof(TKR, month) == 14 && offsetof(TKR, day) == 15);
static_assert(offsetof(TKR, symbol) == 16 && offsetof(TKR, values) == 25);
static_assert(offsetof(TKR, name) == 109);

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::dcChange;
using zor::dcChangePercent;
using zor::dcExpiry;
using zor::dcName;
using zor::dcSecurityNumber;
using zor::dcStrike;
using zor::dcSymbol;
using zor::dcTickDate;
using zor::dcTrend;
using zor::dcVenue;
using zor::displayColumnCount;
using zor::ExtKurs;
using zor::HeadLine;
using zor::Kurs;
using zor::KursDisplayColumn;
using zor::kursValueCount;
using zor::KursValueIndex;
using zor::kvAsk;
using zor::kvAskQuantity;
using zor::kvBid;
using zor::kvBidQuantity;
using zor::kvExpiryStandIn;
using zor::kvHigh;
using zor::kvLast;
using zor::kvLastQuantity;
using zor::kvLastSuffix;
using zor::kvLow;
using zor::kvOpen;
using zor::kvOpenInterest;
using zor::kvPrevClose;
using zor::kvPrevDate;
using zor::kvPrevSuffix;
using zor::kvPrevVolume;
using zor::kvSecondSuffix;
using zor::kvSettlement;
using zor::kvStrikeStandIn;
using zor::kvTime;
using zor::kvVolume;
using zor::Page;
using zor::Stamm;
using zor::Tick;
using zor::TKR;
#endif

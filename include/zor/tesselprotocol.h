/// @file
/// The market-data server protocol as both ends speak it: the 12-byte request
/// header, the request types, the identification message, the reply layouts
/// of stock lists and news entries, and the packed date and time words.
///
///   request  [int16 kind 4][4 reserved 0][int32 transaction][int16 type][text NUL]
///   reply    the same 12-byte header echoed, then the payload
///   stock list payload  [uint16 n][4-byte word][n × 150-byte TKR]
///   news entry          [2][uint16 page][uint16 date][4][uint16 time][2][uint16 L][L text bytes]
///   tick reply          [uint8 more][uint16 venue][int32 number][uint16 expiry][uint16 strike][uint16 n]
///                       then n tick entries of 24 bytes:
///                       [uint32 trade number][uint32 hhmmss][float price][float size][float volume]
///                       [uint16 date][2 reserved 0]
///
/// All integers little-endian. Readers take a length with every block and
/// answer false instead of reading past it. Plain inline functions without
/// state: callable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zor/records.h"

namespace zor::tessel {

inline constexpr std::int16_t messageKind = 4;
inline constexpr std::size_t headerSize = 12;
inline constexpr std::size_t identifyMessageSize = 64;
inline constexpr std::size_t stockListHeadSize = 6;
inline constexpr std::size_t newsEntryHeadSize = 16;
inline constexpr long controlPort = 1118;

enum RequestType : std::int16_t {
  typeStocks = 6,       ///< stock count and stock list
  typeNews = 8,         ///< headlines and news pages
  typeDiffStocks = 39,  ///< difference list
  typeTicks = 41,       ///< the trades of one instrument (time and sales)
  typeIdentify = 100,   ///< identification of a link
};

inline std::uint16_t readU16(const unsigned char* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
inline std::uint32_t readU32(const unsigned char* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}
inline void writeU16(unsigned char* at, std::uint16_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}
inline void writeU32(unsigned char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

struct Header {
  std::int16_t kind = 0;
  std::uint32_t transaction = 0;
  std::int16_t type = 0;
};

/// Writes the 12 header bytes: kind 4, reserved zero, transaction, type.
inline void writeHeader(unsigned char* out, std::uint32_t transaction, std::int16_t type) {
  std::memset(out, 0, headerSize);
  writeU16(out, static_cast<std::uint16_t>(messageKind));
  writeU32(out + 6, transaction);
  writeU16(out + 10, static_cast<std::uint16_t>(type));
}

/// Reads the header of a message of length bytes; false when it is shorter.
inline bool readHeader(const unsigned char* message, std::size_t length, Header* out) {
  if (length < headerSize) return false;
  out->kind = static_cast<std::int16_t>(readU16(message));
  out->transaction = readU32(message + 6);
  out->type = static_cast<std::int16_t>(readU16(message + 10));
  return true;
}

/// Packed date: day bits 0-4, month bits 5-8, year - 1980 bits 9-15.
inline std::uint16_t packDate(int day, int month, int year) {
  return static_cast<std::uint16_t>((day & 31) | ((month & 15) << 5) | (((year - 1980) & 127) << 9));
}
/// Packed time: seconds / 2 bits 0-4, minutes bits 5-10, hours bits 11-15.
inline std::uint16_t packTime(int hours, int minutes, int seconds) {
  return static_cast<std::uint16_t>(((seconds / 2) & 31) | ((minutes & 63) << 5) | ((hours & 31) << 11));
}

struct NewsEntry {
  std::uint16_t page = 0;
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  const char* text = nullptr;  ///< not NUL-terminated; length bytes
  std::uint16_t length = 0;
};

/// Reads the news entry at *offset of a block of size bytes and steps *offset
/// behind it; false (offset unchanged) when its head or text runs past size.
inline bool readNewsEntry(const unsigned char* block, std::size_t size, std::size_t* offset, NewsEntry* out) {
  std::size_t at = *offset;
  if (at > size || size - at < newsEntryHeadSize) return false;
  std::uint16_t length = readU16(block + at + 14);
  if (size - at - newsEntryHeadSize < length) return false;
  out->page = readU16(block + at + 2);
  out->date = readU16(block + at + 4);
  out->time = readU16(block + at + 10);
  out->length = length;
  out->text = reinterpret_cast<const char*>(block + at + newsEntryHeadSize);
  *offset = at + newsEntryHeadSize + length;
  return true;
}

/// Appends a news entry (head and text) at out, which holds 16 + length bytes.
inline void writeNewsEntry(unsigned char* out, std::uint16_t page, std::uint16_t date, std::uint16_t time,
                           const char* text, std::uint16_t length) {
  std::memset(out, 0, newsEntryHeadSize);
  writeU16(out + 2, page);
  writeU16(out + 4, date);
  writeU16(out + 10, time);
  writeU16(out + 14, length);
  if (length > 0) std::memcpy(out + newsEntryHeadSize, text, length);
}

/// The number of records a stock list payload holds, or -1 when it is shorter
/// than its head or than its count claims.
inline long stockListCount(const unsigned char* payload, std::size_t size) {
  if (size < stockListHeadSize) return -1;
  std::size_t count = readU16(payload);
  if ((size - stockListHeadSize) / sizeof(TKR) < count) return -1;
  return static_cast<long>(count);
}

/// The head of a tick reply (13 bytes) and its entries (24 bytes each).
inline constexpr std::size_t tickHeadSize = 13;
inline constexpr std::size_t tickEntryBytes = 24;
/// The most entries one tick reply holds; more come in further pages.
inline constexpr std::size_t ticksPerPage = 1000;

struct TickHead {
  bool more = false;  ///< further trades follow: ask again from the last trade number + 1
  std::uint16_t venue = 0;
  std::int32_t securityNumber = 0;
  std::uint16_t expiryCode = 0;
  std::uint16_t strike = 0;
  std::uint16_t count = 0;
};

/// One trade: its number of the instrument's day (0 the first), time, price,
/// size and the day's volume up to and including it.
struct TickEntry {
  std::uint32_t trade = 0;
  std::uint32_t time = 0;  ///< hhmmss
  float price = 0;
  float size = 0;
  float volume = 0;
  std::uint16_t date = 0;  ///< packed as packDate
};

inline void writeTickHead(unsigned char* out, const TickHead& head) {
  out[0] = head.more ? 1 : 0;
  writeU16(out + 1, head.venue);
  writeU32(out + 3, static_cast<std::uint32_t>(head.securityNumber));
  writeU16(out + 7, head.expiryCode);
  writeU16(out + 9, head.strike);
  writeU16(out + 11, head.count);
}

inline TickHead readTickHead(const unsigned char* head) {
  TickHead out;
  out.more = head[0] != 0;
  out.venue = readU16(head + 1);
  out.securityNumber = static_cast<std::int32_t>(readU32(head + 3));
  out.expiryCode = readU16(head + 7);
  out.strike = readU16(head + 9);
  out.count = readU16(head + 11);
  return out;
}

inline void writeTickEntry(unsigned char* out, const TickEntry& entry) {
  writeU32(out, entry.trade);
  writeU32(out + 4, entry.time);
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const float* value = i == 0 ? &entry.price : i == 1 ? &entry.size : &entry.volume;
    std::memcpy(&bits, value, 4);
    writeU32(out + 8 + 4 * i, bits);
  }
  writeU16(out + 20, entry.date);
  writeU16(out + 22, 0);
}

inline TickEntry readTickEntry(const unsigned char* entry) {
  TickEntry out;
  out.trade = readU32(entry);
  out.time = readU32(entry + 4);
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint32_t bits = readU32(entry + 8 + 4 * i);
    std::memcpy(i == 0 ? &out.price : i == 1 ? &out.size : &out.volume, &bits, 4);
  }
  out.date = readU16(entry + 20);
  return out;
}

}  // namespace zor::tessel

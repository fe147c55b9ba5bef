// Builders of server reply payloads for the request object tests: little-endian
// integers, server quote records and news entries.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zor/records.h"

class Reply {
 public:
  Reply& u8(unsigned value) {
    m_bytes.push_back(static_cast<unsigned char>(value));
    return *this;
  }
  Reply& u16(unsigned value) { return u8(value & 0xFF).u8(value >> 8 & 0xFF); }
  Reply& i32(std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    return u16(v & 0xFFFF).u16(v >> 16);
  }
  Reply& raw(const void* data, std::size_t length) {
    auto* bytes = static_cast<const unsigned char*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + length);
    return *this;
  }
  Reply& text(const std::string& text) { return raw(text.data(), text.size()); }
  Reply& zeros(std::size_t count) {
    m_bytes.resize(m_bytes.size() + count, 0);
    return *this;
  }
  // A news entry; claimedLength overrides the text length in its head.
  Reply& newsEntry(unsigned page, unsigned date, unsigned time, const std::string& entryText,
                   long claimedLength = -1) {
    u16(0).u16(page).u16(date).zeros(4).u16(time).u16(0);
    u16(claimedLength < 0 ? static_cast<unsigned>(entryText.size()) : static_cast<unsigned>(claimedLength));
    return text(entryText);
  }
  // Cuts the payload to its first length bytes.
  Reply& cutTo(std::size_t length) {
    m_bytes.resize(length);
    return *this;
  }

  void* data() { return m_bytes.data(); }
  unsigned long size() const { return static_cast<unsigned long>(m_bytes.size()); }

 private:
  std::vector<unsigned char> m_bytes;
};

// A server quote record with every value unset.
inline TKR makeTkr(unsigned hapl, std::int32_t securityNumber, const char* name) {
  TKR tkr;
  std::memset(&tkr, 0, sizeof tkr);
  tkr.stammId = 3;
  tkr.hapl = static_cast<std::uint16_t>(hapl);
  tkr.securityNumber = securityNumber;
  tkr.month = 3;
  tkr.day = 14;
  std::memcpy(tkr.symbol, "SYM", 3);
  for (int i = 0; i < kursValueCount; ++i) tkr.values[i] = -1.0f;
  std::strncpy(tkr.name, name, sizeof tkr.name - 1);
  return tkr;
}

// A stock-list payload of the given records.
inline Reply stockList(const std::vector<TKR>& records, unsigned claimed) {
  Reply reply;
  reply.u16(claimed).u8(0xA1).u8(0xB2).u8(0xC3).u8(0xD4);
  for (const TKR& tkr : records) reply.raw(&tkr, sizeof tkr);
  return reply;
}

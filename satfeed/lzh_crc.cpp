/*
 * Computes a running checksum one byte at a time from a table filled at compile time; passing a
 * previous result as crc continues it over further data.
 */
#include "lzh_crc.h"

#include <array>

namespace satfeed {
namespace {

constexpr std::array<std::uint16_t, 256> buildTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned value = byte;
    // Eight shifts handle one byte; entry 1, for example, becomes 0xC0C1.
    for (int round = 0; round < 8; ++round) value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
    table[byte] = static_cast<std::uint16_t>(value);
  }
  return table;
}

constexpr auto kTable = buildTable();

}  // namespace

std::uint16_t lzhCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    crc = static_cast<std::uint16_t>(kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}

}  // namespace satfeed

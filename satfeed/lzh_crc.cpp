// lzhCrc16: the archive CRC-16 with eight compile-time tables, eight bytes a step.
#include "lzh_crc.h"

#include <array>

namespace satfeed {
namespace {

// kTables[0] is the CRC of one byte; kTables[k] that of a byte followed by k
// zero bytes, so eight bytes fold into the register with eight independent
// look-ups instead of a chain of eight.
constexpr std::array<std::array<std::uint16_t, 256>, 8> buildTables() {
  std::array<std::array<std::uint16_t, 256>, 8> tables{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned value = byte;
    for (int round = 0; round < 8; ++round) value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
    tables[0][byte] = static_cast<std::uint16_t>(value);
  }
  for (std::size_t k = 1; k < tables.size(); ++k)
    for (unsigned byte = 0; byte < 256; ++byte) {
      const std::uint16_t previous = tables[k - 1][byte];
      tables[k][byte] = static_cast<std::uint16_t>((previous >> 8) ^ tables[0][previous & 0xFF]);
    }
  return tables;
}

constexpr auto kTables = buildTables();

}  // namespace

std::uint16_t lzhCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t length) {
  const auto& t = kTables;
  for (; length >= 8; data += 8, length -= 8) {
    const unsigned x = crc ^ (data[0] | data[1] << 8);
    crc = static_cast<std::uint16_t>(t[7][x & 0xFF] ^ t[6][x >> 8] ^ t[5][data[2]] ^ t[4][data[3]] ^
                                     t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]]);
  }
  for (; length > 0; ++data, --length)
    crc = static_cast<std::uint16_t>(t[0][(crc ^ *data) & 0xFF] ^ (crc >> 8));
  return crc;
}

}  // namespace satfeed

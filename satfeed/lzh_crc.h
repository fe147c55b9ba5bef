// CRC-16 of the LHA format: reflected polynomial 0xA001, initial value 0, no
// final XOR; eight bytes a step through eight 256-entry tables. Thread safe.
#pragma once

#include <cstddef>
#include <cstdint>

namespace satfeed {

std::uint16_t lzhCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t length);

}  // namespace satfeed

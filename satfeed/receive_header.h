// The header of a receive file and its acceptance. The base header (31 bytes,
// little-endian) is the payload of the START_BLOCK; a copy of it closes the
// file (the end block), preceded there by the same extension as at the front.
//
// Base header: 0 lh u16 (31..310, header length with extension) | 2 Ver u16
// (1 plain, 2 archive) | 4 -- | 8 group u32 (low 16 bits count) | 12 Size u32 |
// 16 checksum u16 | 18 -- | 22 name length u8 (1..31) | 23 name[8]. The name is
// NUL-terminated and runs on into the extension. Checksum: lh plus the first
// min(name length, 8) name bytes, low 16 bits. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace satfeed {

inline constexpr std::size_t kBaseHeaderSize = 31;
inline constexpr unsigned kMinHeaderLength = 31;
inline constexpr unsigned kMaxHeaderLength = 310;
inline constexpr unsigned wActVer = 2;
inline constexpr unsigned kMaxNameLength = 31;
inline constexpr std::size_t kNameOffset = 23;
// The longest NUL-terminated name a full header can carry.
inline constexpr std::size_t kMaxTransmittedName = kMaxHeaderLength - kNameOffset - 1;

struct BaseHeader {
  std::uint16_t lh = 0;
  std::uint16_t ver = 0;
  std::uint32_t group = 0;
  std::uint32_t size = 0;
  std::uint16_t checksum = 0;
  std::uint8_t nameLength = 0;
};

BaseHeader parseBaseHeader(const std::uint8_t* header);

// -1 for an invalid name length, else the checksum sum of the base header.
int TestCheckSum(const std::uint8_t* header);

bool baseHeaderValid(const std::uint8_t* header);

struct AcceptedHeader {
  BaseHeader base;
  int copy = 1;                    // 1 front, 2 trailer
  std::vector<std::uint8_t> full;  // lh bytes
  std::string name;                // as transmitted (system path form)
};

// Accepts the front header, else the trailer copy, of a receive file of
// recLength bytes (traces "1.Header ok", "2.Header defekt", ...).
std::optional<AcceptedHeader> acceptHeader(const std::uint8_t* rec, std::size_t recLength);

// Builds the header lh bytes long (base header then extension) for a name of
// 1..31 characters; used by the transmitter and by tests.
std::vector<std::uint8_t> buildHeader(const std::string& name, std::uint16_t version, std::uint32_t group,
                                      std::uint32_t size);

}  // namespace satfeed

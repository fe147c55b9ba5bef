// Receive-file headers: parsing, checksum, acceptance of the front or trailer copy, and building.
#include "receive_header.h"

#include <algorithm>
#include <cstring>

#include "trace.h"

namespace satfeed {
namespace {

// Reads and writes the little-endian header of a receive file. acceptHeader tests the 31 bytes at
// the front with baseHeaderValid, falls back to the last 31 bytes of the record, and only then
// parses the fields and copies out header and name. buildHeader goes the other way and takes its
// checksum from the same TestCheckSum that reception uses. No state is kept, and the parsing
// helpers check no bounds, so their caller must supply 31 readable bytes.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void put16(std::uint8_t* p, unsigned v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

}  // namespace

BaseHeader parseBaseHeader(const std::uint8_t* header) {
  BaseHeader h;
  h.lh = le16(header);
  h.ver = le16(header + 2);
  h.group = le32(header + 8);
  h.size = le32(header + 12);
  h.checksum = le16(header + 16);
  h.nameLength = header[22];
  return h;
}

// With lh 62 and the name "AB" the sum is 62 + 65 + 66 = 193. At most 8 name bytes count because
// the base header ends there (23 + 8 = 31).
int TestCheckSum(const std::uint8_t* header) {
  const unsigned length = header[22];
  if (length < 1 || length > kMaxNameLength) return -1;
  int sum = le16(header);
  const unsigned counted = length < 8 ? length : 8;
  for (unsigned i = 0; i < counted; ++i) sum += header[kNameOffset + i];
  return sum;
}

bool baseHeaderValid(const std::uint8_t* header) {
  // The sign is tested before masking: -1 & 0xFFFF is 65535 and would match a stored checksum of
  // 0xFFFF.
  const int sum = TestCheckSum(header);
  return sum >= 0 && (sum & 0xFFFF) == le16(header + 16);
}

std::optional<AcceptedHeader> acceptHeader(const std::uint8_t* rec, std::size_t recLength) {
  if (recLength < kBaseHeaderSize) return std::nullopt;
  AcceptedHeader accepted;
  const std::uint8_t* base = rec;
  if (baseHeaderValid(base)) {
    traceLine("1.Header ok");
  } else {
    traceLine("1.Header defekt");
    base = rec + recLength - kBaseHeaderSize;
    if (!baseHeaderValid(base)) {
      traceLine("2.Header defekt");
      return std::nullopt;
    }
    traceLine("2.Header ok");
    accepted.copy = 2;
  }
  accepted.base = parseBaseHeader(base);
  const BaseHeader& h = accepted.base;
  // The header counts twice, front and trailer: lh 62 and size 1000 need 1124 bytes. The 64-bit
  // sum cannot wrap for a size near 2^32.
  const std::uint64_t predicted = 2ull * h.lh + h.size;
  if (h.ver == 0 || h.ver > wActVer || recLength < predicted) {
    traceLine("Version falsch");
    if (accepted.copy == 1)
      traceLine("Ver=%d wActVer=%d FSize=%d PredSize=%d", h.ver, wActVer, static_cast<int>(recLength),
                static_cast<int>(predicted));
    return std::nullopt;
  }
  // The lower bound keeps h.lh - kBaseHeaderSize from wrapping below zero.
  if (h.lh < kMinHeaderLength || h.lh > kMaxHeaderLength || h.size == 0) return std::nullopt;

  accepted.full.assign(base, base + kBaseHeaderSize);
  // In the trailer the extension precedes its base header, so it starts lh bytes before the end.
  const std::uint8_t* extension = accepted.copy == 1 ? rec + kBaseHeaderSize : rec + recLength - h.lh;
  accepted.full.insert(accepted.full.end(), extension, extension + (h.lh - kBaseHeaderSize));
  const auto nameStart = accepted.full.begin() + kNameOffset;
  auto nameEnd = nameStart;
  while (nameEnd != accepted.full.end() && *nameEnd != 0) ++nameEnd;
  accepted.name.assign(nameStart, nameEnd);
  return accepted;
}

std::vector<std::uint8_t> buildHeader(const std::string& name, std::uint16_t version, std::uint32_t group,
                                      std::uint32_t size) {
  // Room for the name and its NUL, in whole blocks.
  const std::size_t needed = kNameOffset + name.size() + 1;
  // Rounds up to a multiple of 31: a 10-character name needs 34 bytes and gets 62.
  const std::size_t lh = (needed + kBaseHeaderSize - 1) / kBaseHeaderSize * kBaseHeaderSize;
  std::uint8_t header[kMaxHeaderLength] = {};
  put16(header, static_cast<unsigned>(lh));
  put16(header + 2, version);
  put32(header + 8, group);
  put32(header + 12, size);
  // The length field holds at most 31; a longer name runs on into the extension.
  header[22] = static_cast<std::uint8_t>(std::min<std::size_t>(name.size(), kMaxNameLength));
  std::memcpy(header + kNameOffset, name.data(), std::min(name.size(), kMaxTransmittedName));
  // Comes last, since the sum reads lh, the name length and the name from the buffer.
  put16(header + 16, static_cast<unsigned>(TestCheckSum(header)) & 0xFFFF);
  return std::vector<std::uint8_t>(header, header + lh);
}

}  // namespace satfeed

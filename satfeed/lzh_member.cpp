// Member headers and the unpacking of one member from memory.
#include "lzh_member.h"

#include <cstring>

#include "lzh_crc.h"

namespace satfeed {
namespace {

// Reads member headers from memory and turns the packed data into checked bytes.
// parseLzhMemberHeader validates the base header, fills the fields and locates the packed data
// behind any extended headers. unpackLzhMember calls it first, then copies stored data or runs
// decodeLzhStream, and finally compares the CRC. No state is kept between calls, and outcomes are
// reported as an LzhStatus, which lzhStatusText words for messages.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
  // The top byte is widened first, because shifting a value of 0x80 or more by 24 would not fit a
  // signed int. Bytes 10 27 00 00 (hex) give 10000.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The sum of 22 bytes before the name and 2 for the CRC after it.
constexpr std::size_t kFixedHeaderBytes = 24;  // fields up to and including the CRC, name excluded

}  // namespace

const char* lzhStatusText(LzhStatus status) {
  switch (status) {
    case LzhStatus::ok:
      return "ok";
    case LzhStatus::endOfArchive:
      return "end of archive";
    case LzhStatus::tooShort:
      return "member runs past the end of the archive";
    case LzhStatus::badHeader:
      return "member header broken";
    case LzhStatus::unsupportedMethod:
      return "method not supported";
    case LzhStatus::tooLarge:
      return "member too large";
    case LzhStatus::broken:
      return "Archiv zerstört!";
    case LzhStatus::crcMismatch:
      return "CRC mismatch";
  }
  return "?";
}

// The fields are assigned only after the base header has passed its checks. A failure in the
// extended headers leaves them filled, so the status must be looked at before the header is used.
LzhStatus parseLzhMemberHeader(const std::uint8_t* member, std::size_t available, LzhMemberHeader& header) {
  if (available < 1) return LzhStatus::tooShort;
  const std::size_t h = member[0];
  if (h == 0) return LzhStatus::endOfArchive;
  // h leaves out the size and checksum bytes, so the base header takes h + 2 bytes.
  if (available < h + 2) return LzhStatus::tooShort;
  std::uint8_t sum = 0;
  for (std::size_t i = 2; i < h + 2; ++i) sum = static_cast<std::uint8_t>(sum + member[i]);
  if (sum != member[1]) return LzhStatus::badHeader;
  // Guarantees that the name length at offset 21 lies inside the header before it is read.
  if (h + 2 < kFixedHeaderBytes) return LzhStatus::badHeader;
  const std::size_t n = member[21];
  // Keeps name and CRC inside the header: a name of 12 bytes needs h + 2 to be at least 36.
  if (h + 2 < kFixedHeaderBytes + n) return LzhStatus::badHeader;

  header.headerSize = static_cast<std::uint8_t>(h);
  header.method.assign(reinterpret_cast<const char*>(member + 2), 5);
  header.packedSize = le32(member + 7);
  header.unpackedSize = le32(member + 11);
  header.time = le16(member + 15);
  header.date = le16(member + 17);
  header.level = member[20];
  header.nameLength = static_cast<std::uint8_t>(n);
  header.name.assign(reinterpret_cast<const char*>(member + 22), n);
  header.crc = le16(member + 22 + n);
  header.dataOffset = h + 2;
  header.dataLength = header.packedSize;

  // Level 1: extended headers follow the base header and count in the packed
  // size; each ends with the 16-bit size of the next one.
  if (header.level == 1 && h + 2 >= kFixedHeaderBytes + n + 3) {
    // The last two bytes of the base header, at h and h + 1, hold the size of the first extended
    // header; 0 means there is none.
    std::size_t next = le16(member + h);
    std::size_t offset = h + 2;
    while (next != 0) {
      // A size below 2 could not hold its own link field. The other tests keep the read below
      // inside the input and dataLength from wrapping.
      if (next < 2 || offset + next > available || header.dataLength < next) return LzhStatus::badHeader;
      header.dataLength -= next;
      offset += next;
      // offset is already past this extended header, so its link is the two bytes just before.
      // With a packedSize of 1000 and extended headers of 20 and 5 bytes, dataLength ends at 975
      // and dataOffset at h + 27.
      next = le16(member + offset - 2);
    }
    header.dataOffset = offset;
  }
  return LzhStatus::ok;
}

LzhStatus unpackLzhMember(const std::uint8_t* member, std::size_t available, std::vector<std::uint8_t>& out,
                          LzhMemberHeader* headerOut) {
  LzhMemberHeader header;
  const LzhStatus status = parseLzhMemberHeader(member, available, header);
  // Copied before the status is tested, so the caller gets whatever was parsed even on failure.
  if (headerOut) *headerOut = header;
  if (status != LzhStatus::ok) return status;
  const bool stored = header.method == "-lh0-";
  if (!stored && header.method != "-lh4-" && header.method != "-lh5-") return LzhStatus::unsupportedMethod;
  // Must precede the resize, since the size comes from the header and sets how much is allocated.
  if (header.unpackedSize > kLzhMaxUnpackedSize) return LzhStatus::tooLarge;
  // The first comparison keeps the unsigned subtraction in the second from wrapping.
  if (header.dataOffset > available || available - header.dataOffset < header.dataLength)
    return LzhStatus::tooShort;
  const std::uint8_t* packed = member + header.dataOffset;

  out.resize(header.unpackedSize);  // every byte is written below, or the member fails
  if (stored) {
    // Stored data may be longer than the unpacked size, in which case the surplus is ignored;
    // shorter data would make the copy read too far.
    if (header.dataLength < header.unpackedSize) return LzhStatus::tooShort;
    if (!out.empty()) std::memcpy(out.data(), packed, out.size());
  } else {
    const LzhStatus decoded = decodeLzhStream(packed, header.dataLength, out.data(), out.size());
    if (decoded != LzhStatus::ok) return decoded;
  }
  // Every method carries the CRC of the unpacked bytes.
  if (lzhCrc16(0, out.data(), out.size()) != header.crc) return LzhStatus::crcMismatch;
  return LzhStatus::ok;
}

}  // namespace satfeed

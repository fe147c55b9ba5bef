// One member of an LHA archive in memory: its header (level 0, or level 1
// whose extended headers are skipped) and the call that unpacks it into a
// buffer. Supported methods: -lh0- (stored), -lh4- and -lh5- (static Huffman
// LZSS). Nothing here touches files; any thread may call it.
//
// Member header, little-endian: 0 h (header bytes after offset 1) | 1 header
// checksum (sum of bytes 2..h+1) | 2 method[5] | 7 packed size u32 |
// 11 unpacked size u32 | 15 time u16 | 17 date u16 (FAT layout) | 19 attribute
// | 20 level | 21 name length n | 22 name[n] | 22+n CRC-16 u16 | (level 1:
// OS byte, next extended header size u16). Packed data starts at h + 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace satfeed {

inline constexpr std::size_t kLzhMaxUnpackedSize = 64u << 20;  // hostile sizes stop here
inline constexpr std::size_t kLzhMaxNameLength = 80;

enum class LzhStatus {
  ok,
  endOfArchive,       // header size byte 0
  tooShort,           // header or packed data runs past the end of the input
  badHeader,          // checksum mismatch or inconsistent sizes
  unsupportedMethod,  // anything but -lh0-, -lh4-, -lh5-
  tooLarge,           // unpacked size above kLzhMaxUnpackedSize
  broken,             // corrupt compressed stream ("Archiv zerstört!")
  crcMismatch,
};

const char* lzhStatusText(LzhStatus status);

struct LzhMemberHeader {
  std::uint8_t headerSize = 0;  // h
  std::string method;
  std::uint32_t packedSize = 0;    // size
  std::uint32_t unpackedSize = 0;  // sizeOrg
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint8_t level = 0;
  std::uint8_t nameLength = 0;  // FnLen
  std::string name;
  std::uint16_t crc = 0;
  std::size_t dataOffset = 0;  // packed data, from the member's start
  std::size_t dataLength = 0;  // packed data bytes (extended headers excluded)
};

// Reads and checks the header at member[0..available).
LzhStatus parseLzhMemberHeader(const std::uint8_t* member, std::size_t available, LzhMemberHeader& header);

// Unpacks the member at member[0..available) into out (resized to the
// unpacked size). The decoder never reads or writes outside its buffers,
// whatever the stream says. The CRC is checked for every method.
LzhStatus unpackLzhMember(const std::uint8_t* member, std::size_t available, std::vector<std::uint8_t>& out,
                          LzhMemberHeader* headerOut = nullptr);

// Decodes a raw -lh4-/-lh5- stream into out[0..outLength).
LzhStatus decodeLzhStream(const std::uint8_t* packed, std::size_t packedLength, std::uint8_t* out,
                          std::size_t outLength);

}  // namespace satfeed

// The quote feed's message, written by marketd and read by the desktop; one
// message travels in one frame of the connection library (zor/connframe.h):
//
//   [u16 kind][u16 count][u32 market time hhmmss][count packed quote images]
//
// little-endian; kind 20 snapshot, 21 update; each image a PackedData of
// 30 + 4 × (values present) bytes (zor/packedkurs.h). An update of no images
// is the heartbeat. The codec works on bytes in memory only.
//
// Plain functions, no state: callable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "wire/parse_result.h"
#include "zor/packedkurs.h"

namespace zor::wire::quotefeed {

inline constexpr std::size_t headerSize = 8;
inline constexpr std::size_t kindOffset = 0, countOffset = 2, marketTimeOffset = 4;
static_assert(marketTimeOffset + 4 == headerSize);
inline constexpr std::uint16_t kindSnapshot = 20;
inline constexpr std::uint16_t kindUpdate = 21;
inline constexpr std::size_t maxImages = 0xFFFF;  // what the count can say

struct Header {
  std::uint16_t kind = kindUpdate;
  std::uint16_t count = 0;       // images that follow
  std::uint32_t marketTime = 0;  // hhmmss
};

void encodeHeader(const Header& header, unsigned char out[headerSize]);
// A whole message: the header (its count the number of images) and the
// images; at most maxImages of them.
std::vector<unsigned char> encodeMessage(std::uint16_t kind, std::uint32_t marketTime,
                                         const std::vector<PackedKurs>& images);
// Appends one image to a message begun with a header (the count is the
// writer's to set).
void appendImage(std::vector<unsigned char>& message, const PackedKurs& image);

// The header at the front of bytes[0..size): whole (filled into *out), need
// more (fewer than headerSize bytes) or broken (a kind other than snapshot
// and update).
ParseResult parseHeader(const unsigned char* bytes, std::size_t size, Header* out);

// The image at the front of bytes[0..size): whole (unpacked into *into, its
// length in *length), or need more (the bytes end before the image its mask
// announces; *into unchanged). Never reads past size. Inside a whole message
// "need more" means the message is cut.
ParseResult parseImage(const unsigned char* bytes, std::size_t size, PackedKurs* into, std::size_t* length);

}  // namespace zor::wire::quotefeed

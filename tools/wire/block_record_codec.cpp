// The block-record stream: one record to and from bytes.
#include "wire/block_record_codec.h"

#include <cstring>

namespace zor::wire::blockrecord {

// Writes the channel low byte first whatever the host's byte order: 0x0102 goes out as 02 01.
void encode(std::uint16_t channel, const unsigned char block[blockSize], unsigned char out[recordSize]) {
  out[0] = static_cast<unsigned char>(channel);
  out[1] = static_cast<unsigned char>(channel >> 8);
  std::memcpy(out + channelSize, block, blockSize);
}

// Leaves *out untouched on needMore. On whole it fills 33 bytes of out->block, so the spare 34th
// keeps its old value.
ParseResult parse(const unsigned char* bytes, std::size_t size, Record* out) {
  if (!bytes || size < recordSize) return ParseResult::needMore;
  out->channel = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  std::memcpy(out->block, bytes + channelSize, blockSize);
  return ParseResult::whole;
}

}  // namespace zor::wire::blockrecord

// The length-prefixed framing of the connection library (zor/connframe.h).
#include "zor/connframe.h"

namespace zor::frame {

// Lowest byte first, built with shifts so that the host's byte order does not matter: 300 becomes
// 44, 1, 0, 0.
void encodeHeader(std::uint32_t length, unsigned char out[headerSize]) {
  out[0] = static_cast<unsigned char>(length);
  out[1] = static_cast<unsigned char>(length >> 8);
  out[2] = static_cast<unsigned char>(length >> 16);
  out[3] = static_cast<unsigned char>(length >> 24);
}

std::uint32_t decodeLength(const unsigned char in[headerSize]) {
  return static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
         (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

Result parse(const unsigned char* bytes, std::size_t size, Message* out) {
  if (size < headerSize) return Result::needMore;
  std::uint32_t length = decodeLength(bytes);
  // Refused as soon as the header is readable, so no caller waits for a body that is over the
  // limit.
  if (length > maxMessageLength) return Result::broken;
  // The first size test keeps this subtraction from wrapping.
  if (size - headerSize < length) return Result::needMore;
  // Points into the caller's bytes without copying, so the message is usable only as long as they
  // are. out is written only for Result::whole.
  out->data = bytes + headerSize;
  out->length = length;
  out->frameSize = headerSize + length;
  return Result::whole;
}

long countWholeMessages(const unsigned char* bytes, std::size_t size) {
  long count = 0;
  std::size_t offset = 0;
  while (offset < size) {
    Message message;
    // An incomplete tail and a broken length both give -1, while empty input gives 0.
    if (parse(bytes + offset, size - offset, &message) != Result::whole) return -1;
    offset += message.frameSize;
    ++count;
  }
  return count;
}

}  // namespace zor::frame

// The quote feed's message: header and images to and from bytes.
#include "wire/quote_feed_codec.h"

namespace zor::wire::quotefeed {

namespace {
// Shifts rather than a copy of the integer keep the wire little-endian on any host: 1500 (0x05DC)
// becomes DC 05.
void writeU16(unsigned char* out, std::uint16_t value) {
  out[0] = static_cast<unsigned char>(value);
  out[1] = static_cast<unsigned char>(value >> 8);
}
// The low half goes first: market time 93015 (0x00016B57) becomes 57 6B 01 00.
void writeU32(unsigned char* out, std::uint32_t value) {
  writeU16(out, static_cast<std::uint16_t>(value));
  writeU16(out + 2, static_cast<std::uint16_t>(value >> 16));
}
std::uint16_t readU16(const unsigned char* in) { return static_cast<std::uint16_t>(in[0] | in[1] << 8); }
std::uint32_t readU32(const unsigned char* in) {
  return static_cast<std::uint32_t>(readU16(in)) | static_cast<std::uint32_t>(readU16(in + 2)) << 16;
}
}  // namespace

void encodeHeader(const Header& header, unsigned char out[headerSize]) {
  writeU16(out + kindOffset, header.kind);
  writeU16(out + countOffset, header.count);
  writeU32(out + marketTimeOffset, header.marketTime);
}

std::vector<unsigned char> encodeMessage(std::uint16_t kind, std::uint32_t marketTime,
                                         const std::vector<PackedKurs>& images) {
  std::vector<unsigned char> message(headerSize);
  // The header's count and the loop below share this bound, so the count matches the images
  // written even when those beyond 65535 are dropped.
  const std::size_t count = images.size() < maxImages ? images.size() : maxImages;
  encodeHeader(Header{kind, static_cast<std::uint16_t>(count), marketTime}, message.data());
  for (std::size_t i = 0; i < count; ++i) appendImage(message, images[i]);
  return message;
}

void appendImage(std::vector<unsigned char>& message, const PackedKurs& image) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(image.packedData());
  message.insert(message.end(), bytes, bytes + image.packedLength());
}

// Checks the size before the kind, so seven bytes are needMore even if their kind is already
// wrong. The count is not compared with the bytes behind the header; a cut message shows up when
// its images are parsed.
ParseResult parseHeader(const unsigned char* bytes, std::size_t size, Header* out) {
  if (!bytes || size < headerSize) return ParseResult::needMore;
  // Filled aside, so that *out changes only on whole.
  Header header;
  header.kind = readU16(bytes + kindOffset);
  header.count = readU16(bytes + countOffset);
  header.marketTime = readU32(bytes + marketTimeOffset);
  if (header.kind != kindSnapshot && header.kind != kindUpdate) return ParseResult::broken;
  *out = header;
  return ParseResult::whole;
}

// A reader walks the images by advancing *length bytes after each whole; on needMore *length is
// not set.
ParseResult parseImage(const unsigned char* bytes, std::size_t size, PackedKurs* into, std::size_t* length) {
  if (!bytes || size == 0 || !into->unpack(reinterpret_cast<const PackedData*>(bytes), size))
    return ParseResult::needMore;
  *length = static_cast<std::size_t>(into->packedLength());
  return ParseResult::whole;
}

}  // namespace zor::wire::quotefeed

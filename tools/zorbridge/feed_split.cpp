// FeedSplit (feed_split.h).
#include "feed_split.h"

#include <cstring>

#include "zor/packedkurs.h"

namespace zor::bridge {

namespace {

// Reads byte by byte because images need not be aligned: after the 8-byte header and a 34-byte
// image the next starts at offset 42. Widening before the shift keeps a top byte of 0x80 or more
// out of an int's sign bit.
std::uint32_t read32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::vector<unsigned char> header(const FeedMessage& message, std::size_t count) {
  std::vector<unsigned char> out(feedHeaderSize);
  wire::quotefeed::encodeHeader({message.kind, static_cast<std::uint16_t>(count), message.marketTime},
                                out.data());
  return out;
}

}  // namespace

// On false, out may still hold the images before the cut, so use it only on true. Each FeedImage
// points into bytes, which must outlive out.
bool parseFeedMessage(const unsigned char* bytes, std::size_t length, FeedMessage& out) {
  out = FeedMessage{};
  wire::quotefeed::Header head;
  if (wire::quotefeed::parseHeader(bytes, length, &head) != wire::ParseResult::whole) return false;
  out.kind = head.kind;
  out.marketTime = head.marketTime;
  std::size_t offset = feedHeaderSize;
  out.images.reserve(head.count);
  for (std::size_t i = 0; i < head.count; ++i) {
    const unsigned char* image = bytes + offset;
    std::size_t size = 0;
    if (wire::quotefeed::parseImageLength(image, length - offset, &size) != wire::ParseResult::whole)
      return false;
    FeedImage taken;
    // The cast back to signed turns FF FF FF FF into -1.
    taken.venue = static_cast<std::int32_t>(read32(image + offsetof(PackedData, hapl)));
    taken.security = static_cast<std::int32_t>(read32(image + offsetof(PackedData, securityNumber)));
    taken.expiry = static_cast<std::int32_t>(read32(image + offsetof(PackedData, expiryCode)));
    taken.strike = static_cast<std::int32_t>(read32(image + offsetof(PackedData, strike)));
    taken.bytes = image;
    taken.length = size;
    out.images.push_back(taken);
    offset += size;
  }
  return offset == length;
}

// Groups pointers into message.images by venue, then cuts each group: 1200 images at a limit of
// 500 give messages of 500, 500 and 200. A venue without images gets no entry, so a heartbeat
// gives an empty map.
std::map<std::int32_t, std::vector<std::vector<unsigned char>>> venueMessages(const FeedMessage& message,
                                                                              std::size_t limit) {
  std::map<std::int32_t, std::vector<const FeedImage*>> byVenue;
  for (const FeedImage& image : message.images) byVenue[image.venue].push_back(&image);
  std::map<std::int32_t, std::vector<std::vector<unsigned char>>> out;
  // With a step of 0 the loop below would not end.
  if (limit == 0) limit = 1;
  for (const auto& [venue, images] : byVenue) {
    auto& messages = out[venue];
    for (std::size_t first = 0; first < images.size(); first += limit) {
      const std::size_t count = std::min(limit, images.size() - first);
      std::vector<unsigned char> bytes = header(message, count);
      for (std::size_t i = first; i < first + count; ++i)
        bytes.insert(bytes.end(), images[i]->bytes, images[i]->bytes + images[i]->length);
      messages.push_back(std::move(bytes));
    }
  }
  return out;
}

// Images that share these four numbers share a subject: 5, 710000, 0 and -1 give
// zor.q.5.710000.0.-1.
std::string lastValueSubject(const FeedImage& image) {
  return "zor.q." + std::to_string(image.venue) + "." + std::to_string(image.security) + "." +
         std::to_string(image.expiry) + "." + std::to_string(image.strike);
}

std::string liveSubject(std::int32_t venue) { return "zor.v." + std::to_string(venue); }

}  // namespace zor::bridge

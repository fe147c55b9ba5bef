// FeedSplit: the quote feed message (docs/protocol.md: uint16 kind, uint16
// count, uint32 market time hhmmss, then count packed quote images; read and
// written with wire/quote_feed_codec.h) taken apart for the bridge. parseFeedMessage walks the images with
// the lengths their masks announce and refuses a message that is cut or has bytes left over; venueMessages
// builds, for each venue, the same kind of message with only that venue's images, at most `limit` images
// each; lastValueSubject names an instrument's last-value subject.
//
// Plain functions on caller-owned bytes (a FeedImage points into the message
// it was parsed from); any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "wire/quote_feed_codec.h"

namespace zor::bridge {

inline constexpr std::uint16_t feedKindSnapshot = wire::quotefeed::kindSnapshot;
inline constexpr std::uint16_t feedKindUpdate = wire::quotefeed::kindUpdate;
inline constexpr std::size_t feedHeaderSize = wire::quotefeed::headerSize;
// The most images one feed message carries (the server's limit).
inline constexpr std::size_t feedImageLimit = 500;

struct FeedImage {
  std::int32_t venue = 0;
  std::int32_t security = 0;
  std::int32_t expiry = 0;
  std::int32_t strike = 0;
  const unsigned char* bytes = nullptr;
  std::size_t length = 0;
};

struct FeedMessage {
  std::uint16_t kind = 0;
  std::uint32_t marketTime = 0;
  std::vector<FeedImage> images;
};

// False for a message that is not a whole snapshot or update.
bool parseFeedMessage(const unsigned char* bytes, std::size_t length, FeedMessage& out);

// Per venue, in the order of the images: messages of at most `limit` images,
// each with the original kind and market time.
std::map<std::int32_t, std::vector<std::vector<unsigned char>>> venueMessages(
    const FeedMessage& message, std::size_t limit = feedImageLimit);

// "zor.q.<venue>.<security>.<expiry>.<strike>"; negative numbers keep their
// sign ("-1"), which is a valid subject token.
std::string lastValueSubject(const FeedImage& image);
// "zor.v.<venue>".
std::string liveSubject(std::int32_t venue);

}  // namespace zor::bridge

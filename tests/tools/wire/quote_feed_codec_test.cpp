// The quote feed's codec: the header's bytes, the three outcomes of a parse,
// and a message read back image by image.
#include "wire/quote_feed_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace feed = zor::wire::quotefeed;
using zor::wire::ParseResult;

namespace {

// A packed quote of venue 2 with only its last price.
PackedKurs packedQuote(long security, float last) {
  Kurs kurs{};
  kurs.hapl = 2;
  kurs.securityNumber = static_cast<std::int32_t>(security);
  kurs.auxValue = -1;
  // Every value is set to -1 before the last price is filled in, as a zeroed value would not read
  // as absent.
  for (int i = 0; i < kursValueCount; ++i) kurs.values[i] = -1.0f;  // by index: the record is packed
  kurs.values[kvLast] = last;
  return PackedKurs(&kurs);
}

std::vector<unsigned char> header(std::uint16_t kind, std::uint16_t count, std::uint32_t time) {
  std::vector<unsigned char> bytes(feed::headerSize);
  feed::encodeHeader({kind, count, time}, bytes.data());
  return bytes;
}

}  // namespace

TEST(QuoteFeedCodecTest, HeaderIsLittleEndianKindCountTime) {
  // The numbers are chosen so that byte order shows: 0x0102 becomes 02 01, and 100160 is
  // 0x00018740, which becomes 40 87 01 00.
  EXPECT_EQ(header(feed::kindUpdate, 0x0102, 100160),
            (std::vector<unsigned char>{21, 0, 0x02, 0x01, 0x40, 0x87, 0x01, 0x00}));
  feed::Header back;
  // 0xFFFF is the largest count that the two-byte field can hold, and it has to survive the round
  // trip unchanged.
  const auto bytes = header(feed::kindSnapshot, 0xFFFF, 235959);
  ASSERT_EQ(feed::parseHeader(bytes.data(), bytes.size(), &back), ParseResult::whole);
  EXPECT_EQ(back.kind, feed::kindSnapshot);
  EXPECT_EQ(back.count, 0xFFFF);
  EXPECT_EQ(back.marketTime, 235959u);
}

TEST(QuoteFeedCodecTest, HeaderOutcomes) {
  struct Case {
    std::string name;
    std::vector<unsigned char> bytes;
    ParseResult expected;
  };
  const std::vector<unsigned char> whole = header(feed::kindUpdate, 3, 90000);
  // A short header only asks for more bytes, while a complete one of an unknown kind is broken,
  // since more bytes cannot mend it. A count of 0 is valid: an update without images is the
  // heartbeat. 21 << 8 puts the 21 into the second byte, as a sender with the wrong byte order
  // would.
  const std::vector<Case> cases = {
      {"nothing", {}, ParseResult::needMore},
      {"one byte short", std::vector<unsigned char>(whole.begin(), whole.end() - 1), ParseResult::needMore},
      {"update", whole, ParseResult::whole},
      {"snapshot", header(feed::kindSnapshot, 0, 0), ParseResult::whole},
      {"heartbeat", header(feed::kindUpdate, 0, 0), ParseResult::whole},
      {"kind 19", header(19, 0, 0), ParseResult::broken},
      {"kind 22", header(22, 0, 0), ParseResult::broken},
      {"kind byte swapped", header(21 << 8, 0, 0), ParseResult::broken},
  };
  for (const Case& c : cases) {
    // The 99s are markers: unless the parse is whole, the kind has to remain as it was.
    feed::Header out{99, 99, 99};
    EXPECT_EQ(feed::parseHeader(c.bytes.data(), c.bytes.size(), &out), c.expected) << c.name;
    if (c.expected != ParseResult::whole) {
      EXPECT_EQ(out.kind, 99) << c.name << ": left alone";
    }
  }
  feed::Header out;
  // A null pointer asks for more even though the size given would be enough for a header.
  EXPECT_EQ(feed::parseHeader(nullptr, 8, &out), ParseResult::needMore);
}

TEST(QuoteFeedCodecTest, MessageReadsBackImageByImage) {
  const std::vector<PackedKurs> images = {packedQuote(1001, 10.5f), packedQuote(1002, 20.25f)};
  const auto message = feed::encodeMessage(feed::kindSnapshot, 100000, images);
  feed::Header header;
  ASSERT_EQ(feed::parseHeader(message.data(), message.size(), &header), ParseResult::whole);
  EXPECT_EQ(header.count, 2);
  // The images follow the header without gaps. Each parse reports the length it used, and adding
  // that to the offset leads to the next image.
  std::size_t offset = feed::headerSize;
  // One object receives each image in turn, so the security number must change with every parse.
  PackedKurs packed(static_cast<const Kurs*>(nullptr));
  for (long security : {1001L, 1002L}) {
    std::size_t length = 0;
    ASSERT_EQ(feed::parseImage(message.data() + offset, message.size() - offset, &packed, &length),
              ParseResult::whole);
    EXPECT_EQ(packed.kurs()->securityNumber, security);
    offset += length;
  }
  // The walk has to end exactly at the message's end, so the lengths add up and nothing trails the
  // last image.
  EXPECT_EQ(offset, message.size());
}

TEST(QuoteFeedCodecTest, CutImageNeedsMoreAndLeavesTheQuote) {
  const PackedKurs image = packedQuote(1001, 10.5f);
  // A quote's packed form is itself the image on the wire, so its bytes can be parsed directly and
  // cut at any length.
  const auto* bytes = reinterpret_cast<const unsigned char*>(image.packedData());
  const auto size = static_cast<std::size_t>(image.packedLength());
  struct Case {
    std::string name;
    std::size_t available;
    ParseResult expected;
  };
  const std::vector<Case> cases = {
      {"nothing", 0, ParseResult::needMore},
      {"the image's header only", 30, ParseResult::needMore},
      {"one byte short", size - 1, ParseResult::needMore},
      {"whole", size, ParseResult::whole},
  };
  for (const Case& c : cases) {
    // The target starts out as security 7, so it is plain whether a parse touched it: it stays 7
    // on a cut image and becomes 1001 on a whole one.
    PackedKurs into = packedQuote(7, 1.0f);
    std::size_t length = 0;
    EXPECT_EQ(feed::parseImage(bytes, c.available, &into, &length), c.expected) << c.name;
    EXPECT_EQ(into.kurs()->securityNumber, c.expected == ParseResult::whole ? 1001 : 7) << c.name;
    if (c.expected == ParseResult::whole) {
      EXPECT_EQ(length, size) << c.name;
    }
    std::size_t announced = 0;
    // Asking for the length alone must give the same outcome as the full parse for the same bytes,
    // and the same length when the image is whole.
    EXPECT_EQ(feed::parseImageLength(bytes, c.available, &announced), c.expected)
        << c.name << ": length only";
    if (c.expected == ParseResult::whole) {
      EXPECT_EQ(announced, size) << c.name;
    }
  }
}

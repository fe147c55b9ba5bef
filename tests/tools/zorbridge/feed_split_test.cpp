// The bridge's split of a feed message: broken messages refused, each venue's
// images kept in order and cut at the image limit, subjects named.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "feed_split.h"
#include "zor/packedkurs.h"

namespace {

using namespace zor::bridge;

// Builds feed messages byte by byte and checks what the parser and the splitter make of them.
// quote() fills one record, message() packs such records behind a header, and the tests give the
// bytes to parseFeedMessage. What venueMessages cuts out goes through the same parser again, so
// each part has to be a complete feed message in its own right.
Kurs quote(std::int32_t venue, std::int32_t security, float last, std::int32_t expiry = 0,
           std::int32_t strike = 0) {
  Kurs q{};
  q.hapl = venue;
  q.securityNumber = security;
  q.expiryCode = expiry;
  q.strike = strike;
  q.auxValue = -1;
  for (std::size_t i = 0; i < kursValueCount; ++i) setValue(q, i, -1.0f);  // packed: no references
  // Has to follow the loop, which sets every value to -1 and would wipe it out.
  q.values[kvLast] = last;
  return q;
}

// Writes an eight byte header, low bytes first: kind, count, market time. extraCount raises only
// the count field, so the header can promise images that don't follow.
std::vector<unsigned char> message(std::uint16_t kind, const std::vector<Kurs>& quotes, int extraCount = 0) {
  const std::size_t count = quotes.size() + static_cast<std::size_t>(extraCount);
  // Only the low byte of the kind is written, so kinds must stay below 256. The time is 0x40 +
  // 0xE2 * 256 + 0x01 * 65536 = 64 + 57856 + 65536 = 123456.
  std::vector<unsigned char> out = {static_cast<unsigned char>(kind),
                                    0,
                                    static_cast<unsigned char>(count),
                                    static_cast<unsigned char>(count >> 8),
                                    0x40,
                                    0xE2,
                                    0x01,
                                    0x00};  // 123456
  for (const Kurs& q : quotes) {
    PackedKurs packed(&q);
    const auto* image = reinterpret_cast<const unsigned char*>(packed.packedData());
    // Each image is appended at its own packed length, with nothing between two images.
    out.insert(out.end(), image, image + packed.packedLength());
  }
  return out;
}

TEST(FeedSplit, BrokenMessagesAreRefused) {
  const auto good = message(feedKindUpdate, {quote(2, 1, 10.0f), quote(3, 7, 20.0f)});
  // One byte short: the header and the first image are still intact, so the fault shows only at
  // the second image.
  const std::vector<unsigned char> cut(good.begin(), good.end() - 1);
  std::vector<unsigned char> extra(good.size() + 1, 0);
  std::memcpy(extra.data(), good.data(), good.size());
  const auto wrongKind = message(99, {quote(2, 1, 10.0f)});
  // The count says 2, but one image follows.
  const auto overCounted = message(feedKindUpdate, {quote(2, 1, 10.0f)}, 1);
  // An update without images is just the eight header bytes and counts as whole; seven bytes are
  // refused.
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
    bool whole;
  } cases[] = {
      {"good", good, true},
      {"heartbeat", message(feedKindUpdate, {}), true},
      {"cut image", cut, false},
      {"bytes left over", extra, false},
      {"unknown kind", wrongKind, false},
      {"more images counted than sent", overCounted, false},
      {"shorter than the header", std::vector<unsigned char>(good.begin(), good.begin() + 7), false}};
  for (const auto& c : cases) {
    FeedMessage parsed;
    EXPECT_EQ(parseFeedMessage(c.bytes.data(), c.bytes.size(), parsed), c.whole) << c.name;
  }
  // The loop above checks only the verdict; here the good message's fields are read back, the
  // second image's too, which is found only if the first one's length was taken correctly.
  FeedMessage parsed;
  ASSERT_TRUE(parseFeedMessage(good.data(), good.size(), parsed));
  EXPECT_EQ(parsed.marketTime, 123456u);
  ASSERT_EQ(parsed.images.size(), 2u);
  EXPECT_EQ(parsed.images[1].venue, 3);
  EXPECT_EQ(parsed.images[1].security, 7);
}

TEST(FeedSplit, EachVenueKeepsItsImagesInOrderCutAtTheLimit) {
  std::vector<Kurs> quotes;
  // The venues alternate at first (2, 3, 2, 3, 2, 2, 2), so the split has to gather images that
  // don't lie side by side.
  for (int i = 1; i <= 5; ++i) {
    quotes.push_back(quote(2, i, static_cast<float>(i)));
    if (i <= 2) quotes.push_back(quote(3, 100 + i, static_cast<float>(i)));
  }
  const auto bytes = message(feedKindSnapshot, quotes);
  FeedMessage parsed;
  ASSERT_TRUE(parseFeedMessage(bytes.data(), bytes.size(), parsed));
  const auto split = venueMessages(parsed, 2);
  ASSERT_EQ(split.size(), 2u);
  ASSERT_EQ(split.at(2).size(), 3u);  // 2 + 2 + 1
  ASSERT_EQ(split.at(3).size(), 1u);
  // Collected across all parts in turn, so a lost, doubled or swapped image would show in the
  // final comparison.
  std::vector<std::int32_t> securities;
  for (const auto& part : split.at(2)) {
    FeedMessage again;
    ASSERT_TRUE(parseFeedMessage(part.data(), part.size(), again));
    EXPECT_EQ(again.kind, feedKindSnapshot);
    EXPECT_EQ(again.marketTime, 123456u);
    EXPECT_LE(again.images.size(), 2u);
    for (const FeedImage& image : again.images) {
      EXPECT_EQ(image.venue, 2);
      securities.push_back(image.security);
    }
  }
  EXPECT_EQ(securities, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

TEST(FeedSplit, SubjectsNameTheInstrument) {
  // A negative expiry and a zero strike are included because both must appear in the subject as
  // plain numbers, neither dropped nor altered.
  const auto bytes = message(feedKindUpdate, {quote(2, 840400, 1.0f, -1, 12500), quote(14, 5, 1.0f, 121, 0)});
  FeedMessage parsed;
  ASSERT_TRUE(parseFeedMessage(bytes.data(), bytes.size(), parsed));
  EXPECT_EQ(lastValueSubject(parsed.images[0]), "zor.q.2.840400.-1.12500");
  EXPECT_EQ(lastValueSubject(parsed.images[1]), "zor.q.14.5.121.0");
  EXPECT_EQ(liveSubject(14), "zor.v.14");
}

}  // namespace

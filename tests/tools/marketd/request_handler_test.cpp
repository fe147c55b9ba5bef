// The generated market in-process: believable quotes that move over the day,
// the instruments of each kind of venue, and news cut at the market time.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "market.h"
#include "marketd_link.h"
#include "request_handler.h"
#include "zor/identifiers.h"
#include "zor/tesselprotocol.h"

using marketd_test::value;

namespace {

// A market that stands still at the given second of the day, together with its state at that
// moment. Members are initialised in the order of their declaration, so market must stay in front
// of now, which is taken from it.
struct MarketAt {
  explicit MarketAt(long seconds) : market(5, seconds, 0), now(market.now()) {}
  marketd::Market market;
  marketd::Market::Now now;
  const marketd::MarketUniverse& universe() const { return now.day->universe(); }
};

}  // namespace

TEST(GeneratedMarket, QuotesMoveOverTheDayWithinTheirHighAndLow) {
  // Seconds since midnight: 10 * 3600 is 10:00. The two markets differ only in their time, which
  // is why the index found in the morning's universe also serves for the evening's.
  MarketAt morning(10 * 3600), evening(17 * 3600);
  std::size_t busiest = morning.universe().venueRange(2).first;  // the first listed is the busiest
  TKR early = morning.now.day->quote(busiest, morning.now.moment);
  TKR late = evening.now.day->quote(busiest, evening.now.moment);
  EXPECT_NE(value(early.values[kvTime]), value(late.values[kvTime]));
  EXPECT_LE(value(early.values[kvVolume]), value(late.values[kvVolume]));
  for (const TKR& r : {early, late}) {
    // The fields are copied into plain floats first, because the comparison macros take references
    // and a packed field must not be bound to one.
    float last = r.values[kvLast], high = r.values[kvHigh], low = r.values[kvLow];
    EXPECT_GT(last, 0);
    EXPECT_LE(low, last);
    EXPECT_GE(high, last);
    float time = r.values[kvTime];
    // Times are decimal HHMMSS held in a float: 80000 is 08:00:00 and 173000 is 17:30:00.
    EXPECT_GE(time, 80000.0f);
    EXPECT_LE(time, 173000.0f);
  }
  MarketAt night(3 * 3600);  // before the opening: the previous day only
  TKR before = night.now.day->quote(busiest, night.now.moment);
  // -1 stands for a value that does not exist yet; the previous close is there from the start.
  EXPECT_EQ(value(before.values[kvLast]), -1.0f);
  EXPECT_EQ(value(before.values[kvBid]), -1.0f);
  EXPECT_GT(value(before.values[kvPrevClose]), 0.0f);
}

TEST(GeneratedMarket, VenuesCarryTheirKindsOfInstruments) {
  MarketAt market(12 * 3600);
  const auto& all = market.universe().securities();
  // A range is half open: the second index is one past the venue's last security, so equal indexes
  // mean an empty venue.
  auto [bondsFirst, bondsLast] = market.universe().venueRange(5);
  ASSERT_LT(bondsFirst, bondsLast);
  TKR bond = market.now.day->quote(bondsFirst, market.now.moment);
  EXPECT_EQ(value(bond.values[kvLast]), -1.0f);  // venue without last: bid and ask only
  EXPECT_GT(value(bond.values[kvBid]), 0.0f);

  auto [optionsFirst, optionsLast] = market.universe().venueRange(1);
  int calls = 0, puts = 0, futures = 0;
  for (std::size_t i = optionsFirst; i < optionsLast; ++i) {
    const marketd::Security& s = all[i];
    ASSERT_GT(s.expiryCode, 0);
    // Futures also have an expiry code, so the strike of 0 must be tested first. Among options a
    // code above 120 marks a put, and its call has the code less 120: 125 is the put to call 5.
    if (s.strike == 0)
      ++futures;
    else if (s.expiryCode > 120)
      ++puts;
    else
      ++calls;
    if (s.expiryCode > 120) {  // every put has its call
      EXPECT_GE(market.universe().find(1, s.securityNumber, s.expiryCode - 120, s.strike), 0);
    }
  }
  EXPECT_GT(calls, 0);
  // The lookup in the loop shows that puts have their calls; equal counts add that no call lacks
  // its put, provided no series is listed twice.
  EXPECT_EQ(calls, puts);
  EXPECT_EQ(futures, 80);

  auto [usFirst, usLast] = market.universe().venueRange(44);
  ASSERT_LT(usFirst, usLast);
  // At this venue the code holds two capital letters, one in each byte: 'A' and 'B' give 0x4142.
  int code = all[usFirst].expiryCode;
  EXPECT_TRUE(std::isupper(code >> 8) && std::isupper(code & 0xff));

  bool umlaut = false;
  auto [equitiesFirst, equitiesLast] = market.universe().venueRange(2);
  for (std::size_t i = equitiesFirst; i < equitiesLast && !umlaut; ++i) {
    umlaut = std::strpbrk(all[i].name, "\x81\x84\x94\xe1") != nullptr;  // ü ä ö ß in code page 850
  }
  EXPECT_TRUE(umlaut);
  EXPECT_EQ(all[equitiesFirst].stammId, static_cast<long>(HaPlId(2).stammId()));
}

TEST(GeneratedMarket, TodaysNewsEndsAtTheMarketTime) {
  MarketAt market(8 * 3600);
  marketd::RequestHandler handler(market.market);
  IDate today = market.now.day->date();
  char date[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%02d;", today.dayOfMonth(), today.monthOfYear(),
                today.year() % 100);
  // Asks from page 0 with a limit of 2000 entries, so that the market time and not the limit
  // decides where the list ends.
  marketd_test::Bytes request =
      marketd_test::requestMessage(1, 8, std::string("0;36;") + date + "0;1;2000;@;");
  // No server or link is involved: the handler takes the bytes of the message and returns the full
  // reply. The 12-byte header is therefore still in front, the count is at 12 and the entries
  // begin at 14.
  marketd_test::Bytes reply = handler.reply(request.data(), request.size());
  ASSERT_GE(reply.size(), 14u);
  std::size_t offset = 14;
  zor::tessel::NewsEntry entry;
  std::size_t count = zor::tessel::readU16(reply.data() + 12);
  EXPECT_GT(count, 0u);
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_TRUE(zor::tessel::readNewsEntry(reply.data(), reply.size(), &offset, &entry));
    EXPECT_LE(entry.time, zor::tessel::packTime(8, 0, 0));
  }
  auto all = market.market.news().day(today);
  // Without this the time check above would also pass on a day whose news all came before 8:00.
  EXPECT_LT(count, all->size());  // the rest comes later in the day
}

// The tick request against the simulator's own trading day: every trade it
// tells is one the day made, in order, and paging misses none; decoded with
// the core library's RequestTickObject as a client would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "market.h"
#include "marketd_link.h"
#include "request_handler.h"
#include "zor/requestobjects.h"
#include "zor/tesselprotocol.h"

namespace {

struct TickPage {
  bool answered = false;  // a tick reply came (not the empty answer)
  zor::tessel::TickHead head;
  std::vector<zor::tessel::TickEntry> entries;
};

// Calls the handler directly, with no socket between, and decodes its reply. The same text goes to
// the request and to the decoder, as the decoder is built for the request it answers.
TickPage ask(marketd::RequestHandler& handler, const std::string& text) {
  marketd_test::Bytes request = marketd_test::requestMessage(9, zor::tessel::typeTicks, text);
  marketd_test::Bytes reply = handler.reply(request.data(), request.size());
  TickPage page;
  // A reply with nothing after the message header is the empty answer; the page then keeps
  // answered at false.
  if (reply.size() <= zor::tessel::headerSize) return page;
  RequestTickObject decoder(zor::tessel::typeTicks, text.c_str(), 2);
  decoder.setBuffer(reply.data() + zor::tessel::headerSize, reply.size() - zor::tessel::headerSize);
  decoder.decodeData();
  EXPECT_EQ(decoder.getError(), 0u);
  // The block is released with free below, so the head and the entries are copied into the page
  // first.
  TickBlock* block = decoder.tickBlock();
  page.answered = true;
  page.head = zor::tessel::readTickHead(reinterpret_cast<const unsigned char*>(block));
  // Entries are read at byte offsets, entry i starting i * tickEntrySize after the first, and not
  // by indexing an array of structs.
  for (std::size_t i = 0; i < page.head.count; ++i)
    page.entries.push_back(zor::tessel::readTickEntry(tickEntries(block) + i * tickEntrySize));
  std::free(block);
  return page;
}

// Members are initialised in the order they are declared: now and handler are both made from
// market, so market has to stay first. The tests take their expectations from the moment held in
// now, and seconds counts from midnight: 15 * 3600 = 54000 is 15:00.
struct Day {
  explicit Day(long seconds) : market(5, seconds, 0), now(market.now()), handler(market) {}
  // Builds the instrument part of a request, four fields joined by commas. The tests append
  // ";time;trade" and, if wanted, ";count" to it.
  std::string key(std::size_t index) const {
    const marketd::Security& s = now.day->universe().securities()[index];
    return std::to_string(s.hapl) + "," + std::to_string(s.securityNumber) + "," +
           std::to_string(s.expiryCode) + "," + std::to_string(s.strike);
  }
  marketd::Market market;
  marketd::Market::Now now;
  marketd::RequestHandler handler;
};

}  // namespace

TEST(TickRequest, PagesTogetherAreTheDaysTradesUpToTheMarketTime) {
  Day day(15 * 3600);
  std::size_t busiest = day.now.day->universe().venueRange(2).first;
  auto made = day.now.day->tradesUntil(busiest, day.now.moment);
  // More than 50 trades at 7 a page take at least 8 pages, so the loop below really has to page.
  ASSERT_GT(made.size(), 50u);
  std::vector<zor::tessel::TickEntry> told;
  std::uint32_t from = 0;
  // The bound ends the loop even if the handler never stops saying that there is more; the size
  // comparison after it would then fail.
  for (int pages = 0; pages < 1000; ++pages) {
    TickPage page = ask(day.handler, day.key(busiest) + ";0;" + std::to_string(from) + ";7");
    ASSERT_TRUE(page.answered);
    EXPECT_LE(page.head.count, 7u);
    EXPECT_EQ(page.head.venue, 2);
    told.insert(told.end(), page.entries.begin(), page.entries.end());
    if (!page.head.more) break;
    // The next start is taken from the last entry, so a page that promises more must not be empty.
    ASSERT_FALSE(page.entries.empty());
    // The start is inclusive, hence the + 1: a page with trades 0 to 6 is followed by one that
    // starts at 7.
    from = page.entries.back().trade + 1;
  }
  ASSERT_EQ(told.size(), made.size());
  const IDate& date = day.now.day->date();
  for (std::size_t i = 0; i < made.size(); ++i) {
    // A trade's number is its index in the day's trades, so a gap, a repeat or a swap between
    // pages shows here.
    EXPECT_EQ(told[i].trade, i);
    EXPECT_EQ(told[i].time, static_cast<std::uint32_t>(marketd::timeValue(made[i].time)));
    EXPECT_EQ(told[i].price, made[i].price);
    EXPECT_EQ(told[i].size, made[i].quantity);
    EXPECT_EQ(told[i].volume, made[i].volume);
    EXPECT_EQ(told[i].date, zor::tessel::packDate(date.dayOfMonth(), date.monthOfYear(), date.year()));
    EXPECT_LE(made[i].time, day.now.moment);
  }
  // One past the last trade is a valid start that yields no entries.
  EXPECT_EQ(ask(day.handler, day.key(busiest) + ";0;" + std::to_string(made.size())).entries.size(), 0u);
}

TEST(TickRequest, SinceATimeAndFromATradeNumber) {
  Day day(17 * 3600);
  std::size_t busiest = day.now.day->universe().venueRange(2).first;
  auto made = day.now.day->tradesUntil(busiest, day.now.moment);
  ASSERT_GT(made.size(), 20u);
  // The time of a trade that was made is used as the bound, so there is at least one trade to find
  // at or after it.
  long middle = static_cast<long>(marketd::timeValue(made[made.size() / 2].time));
  TickPage since = ask(day.handler, day.key(busiest) + ";" + std::to_string(middle) + ";0");
  ASSERT_FALSE(since.entries.empty());
  EXPECT_GE(since.entries.front().time, static_cast<std::uint32_t>(middle));
  std::size_t first = since.entries.front().trade;
  // The next check looks at the trade before the first one told, which exists only if first is not
  // 0.
  ASSERT_GT(first, 0u);
  // The trade just before lies strictly earlier than the bound. Together with the check on the
  // front entry this shows that the page starts at the first matching trade, even when several
  // share that time.
  EXPECT_LT(marketd::timeValue(made[first - 1].time), static_cast<float>(middle));
  EXPECT_EQ(since.entries.back().trade, made.size() - 1);
  EXPECT_FALSE(since.head.more);
  // The later of the two bounds counts.
  TickPage later =
      ask(day.handler, day.key(busiest) + ";" + std::to_string(middle) + ";" + std::to_string(first + 3));
  // Trade first + 3 lies after the time bound's own start, so the trade number decides.
  ASSERT_FALSE(later.entries.empty());
  EXPECT_EQ(later.entries.front().trade, first + 3);
  // A count over the page size is cut to it; 0 answers the head alone.
  TickPage none = ask(day.handler, day.key(busiest) + ";0;0;0");
  EXPECT_TRUE(none.answered);
  // No entry was sent but trades exist, so the head still has to say that more follow.
  EXPECT_TRUE(none.head.more);
  EXPECT_LE(ask(day.handler, day.key(busiest) + ";0;0;5000").entries.size(), zor::tessel::ticksPerPage);
}

TEST(TickRequest, NothingBeforeTheOpeningNorAtVenuesWithoutLast) {
  Day night(3 * 3600);
  std::size_t busiest = night.now.day->universe().venueRange(2).first;
  TickPage early = ask(night.handler, night.key(busiest) + ";0;0");
  // A known instrument without trades still gets a head with no entries, which differs from the
  // empty answer for a request that is refused.
  EXPECT_TRUE(early.answered);
  EXPECT_TRUE(early.entries.empty());
  EXPECT_FALSE(early.head.more);
  Day noon(12 * 3600);
  TickPage bond = ask(noon.handler, noon.key(noon.now.day->universe().venueRange(5).first) + ";0;0");
  EXPECT_TRUE(bond.answered);
  EXPECT_TRUE(bond.entries.empty());
}

TEST(TickRequest, MalformedTextsAndUnknownInstrumentsGetTheEmptyAnswer) {
  Day day(12 * 3600);
  std::string key = day.key(day.now.day->universe().venueRange(2).first);
  // The texts lack fields, hold a letter or a negative number, have a field too many, or name an
  // instrument with too few fields, too many fields or an unknown number. Where the good key is
  // used, only the part after it can be the cause.
  for (const std::string& text :
       {std::string(""), key, key + ";0", key + ";x;0", key + ";0;-1", key + ";0;0;-5", key + ";0;0;1;9",
        std::string("2,1;0;0"), std::string("2,1,0,0,0;0;0"), std::string("2,999999,0,0;0;0"),
        std::string("2,a,0,0;0;0")}) {
    EXPECT_FALSE(ask(day.handler, text).answered) << text;
  }
}

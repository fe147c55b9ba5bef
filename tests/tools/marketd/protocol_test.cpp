// marketd speaks the server's side of the protocol: port queries,
// identification on separate ports and on the control port, stock counts and
// lists in key order, headlines and pages, difference lists, reproducible
// data for one seed.
#include <gtest/gtest.h>

#include <cstring>

#include "marketd_link.h"
#include "zor/idate.h"
#include "zor/identifiers.h"
#include "zor/tesselprotocol.h"

using namespace marketd_test;

namespace {

// Pads with zeros on the left and keeps the last digits when the number is too long: with width 5,
// 2 becomes "00002" and 123456 becomes "23456".
std::string rightJustified(long value, std::size_t width) {
  std::string text = std::to_string(value);
  return text.size() >= width ? text.substr(text.size() - width)
                              : std::string(width - text.size(), '0') + text;
}

// This text and the one from listText both go out as type 6 and are 26 characters long; the count
// text ends in 2, the list text in 8.
std::string countText(long venue) { return rightJustified(venue, 5) + "0001000001@@@@@@@@@@2"; }

// The fields have fixed widths of 5, 4, 6, 5 and 5 digits, so listText(2, 10) gives
// "00002001000000000000000008". A key left at zero starts the list at the venue's first record.
std::string listText(long venue, long count, long number = 0, long expiry = 0, long strike = 0) {
  return rightJustified(venue, 5) + rightJustified(count, 4) + rightJustified(number, 6) +
         rightJustified(expiry, 5) + rightJustified(strike, 5) + "8";
}

// The closing semicolon belongs to the result, so callers can put the next field right behind it:
// 5 March 2024 gives "05.03.24;".
std::string today() {
  IDate date = IDate::today();
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%02d;", date.dayOfMonth(), date.monthOfYear(),
                date.year() % 100);
  return text;
}

// The records start at offset 6 of the payload, behind two bytes and the 32-bit word at offset 2.
// They are copied into TKR objects rather than read in place, and a count of zero or below gives
// an empty vector.
std::vector<TKR> records(const Bytes& payload) {
  long count = zor::tessel::stockListCount(payload.data(), payload.size());
  std::vector<TKR> out(count > 0 ? static_cast<std::size_t>(count) : 0);
  if (count > 0) std::memcpy(out.data(), payload.data() + 6, out.size() * sizeof(TKR));
  return out;
}

// Returns -99 for a missing reply or one of the wrong size, which keeps such failures apart from
// the -1 that the server sends for a venue it does not know.
short stockCount(Session& session, long venue) {
  std::optional<Bytes> reply = session.ask(1, 6, countText(venue));
  if (!reply || reply->size() != 14) return -99;
  // The count travels as an unsigned word; the cast turns 65535 back into -1.
  return static_cast<short>(zor::tessel::readU16(reply->data() + 12));
}

class MarketdProtocol : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a marketd that did not start is
  // reported once, with the path of the program.
  void SetUp() override { ASSERT_TRUE(server.running()) << MarketdProcess::program(); }
  // The framework builds a new fixture for each test, so each one has its own server and no
  // clients left over from another.
  MarketdProcess server{frozen()};
};

}  // namespace

TEST_F(MarketdProtocol, AnnouncesItsPortsAndServesSeparateDataAndRequestLinks) {
  RawLink control;
  ASSERT_EQ(control.open(server.controlPort()), 0u);
  EXPECT_EQ(control.query("QUERY CLIENTDATA_PORT"), std::to_string(server.dataPort()));
  EXPECT_EQ(control.query("QUERY CLIENTREQUEST_PORT"), std::to_string(server.requestPort()));
  // An unknown query still gets an answer, an empty one; a broken link would give "<no answer>"
  // instead.
  EXPECT_EQ(control.query("QUERY NOTHING"), "");

  Session session;
  ASSERT_TRUE(session.open(server));
  // The transaction number is arbitrary. It only has to come back unchanged in the header of the
  // reply.
  std::optional<Bytes> reply = session.ask(4711, zor::tessel::typeStocks, countText(2));
  ASSERT_TRUE(reply);
  zor::tessel::Header header;
  ASSERT_TRUE(zor::tessel::readHeader(reply->data(), reply->size(), &header));
  EXPECT_EQ(header.kind, 4);
  EXPECT_EQ(header.transaction, 4711u);
  EXPECT_EQ(header.type, 6);
  // 12 bytes of header and 2 bytes of count.
  ASSERT_EQ(reply->size(), 14u);
  EXPECT_EQ(zor::tessel::readU16(reply->data() + 12), 5600);
}

// On the control port the port number cannot tell the two links apart. Both identify as client 3,
// and the first becomes the data link and the second the request link, so the order of these calls
// matters.
TEST_F(MarketdProtocol, ServesEveryLinkOnTheControlPortFirstDataThenRequest) {
  Session session;
  ASSERT_EQ(session.data.open(server.controlPort()), 0u);
  ASSERT_EQ(session.data.identify(3), "0");
  ASSERT_EQ(session.request.open(server.controlPort()), 0u);
  ASSERT_EQ(session.request.identify(3), "0");
  EXPECT_EQ(stockCount(session, 3), 800);
}

TEST_F(MarketdProtocol, RefusesARequestLinkWithoutItsDataLink) {
  RawLink request;
  ASSERT_EQ(request.open(server.requestPort()), 0u);
  // "0" means accepted, as in Session::open. No data link of client 5 exists here, so the server
  // answers "2".
  EXPECT_EQ(request.identify(5), "2");
}

TEST_F(MarketdProtocol, CountsStocksPerVenue) {
  Session session;
  ASSERT_TRUE(session.open(server));
  EXPECT_EQ(stockCount(session, 2), 5600);
  EXPECT_EQ(stockCount(session, 150), 0);  // a venue without securities
  EXPECT_EQ(stockCount(session, 0), -1);   // no venue at all
  EXPECT_EQ(stockCount(session, 999), -1);
  EXPECT_GT(stockCount(session, 1), 500);  // options and futures
}

TEST_F(MarketdProtocol, ListsStocksInKeyOrderFromTheGivenKey) {
  Session session;
  ASSERT_TRUE(session.open(server));
  std::optional<Bytes> reply = session.ask(2, 6, listText(2, 10));
  ASSERT_TRUE(reply);
  Bytes list = payload(*reply);
  EXPECT_EQ(zor::tessel::readU32(list.data() + 2), 5600u);  // the word: stocks at the venue
  std::vector<TKR> first = records(list);
  ASSERT_EQ(first.size(), 10u);
  for (std::size_t i = 0; i < first.size(); ++i) {
    const TKR r = first[i];
    EXPECT_EQ(value(r.hapl), 2);
    EXPECT_EQ(value(r.stammId), static_cast<long>(HaPlId(2).stammId()));
    EXPECT_GT(value(r.values[kvPrevClose]), 0);
    EXPECT_GT(std::strlen(r.name), 3u);
    EXPECT_LT(value(r.values[kvBid]), value(r.values[kvAsk]));
    if (i > 0) {
      // Strictly ascending numbers also rule out a security listed twice.
      EXPECT_LT(value(first[i - 1].securityNumber), value(r.securityNumber));
    }
  }

  // The start key is inclusive: a list from the key of the sixth record must begin with that
  // record.
  reply = session.ask(3, 6, listText(2, 3, first[5].securityNumber));
  ASSERT_TRUE(reply);
  std::vector<TKR> from = records(payload(*reply));
  ASSERT_EQ(from.size(), 3u);
  // Comparing whole records, prices included, works only because the market is frozen between the
  // two requests.
  EXPECT_EQ(std::memcmp(&from[0], &first[5], sizeof(TKR)), 0);

  // Options: the full key selects one series.
  reply = session.ask(4, 6, listText(1, 40));
  ASSERT_TRUE(reply);
  std::vector<TKR> options = records(payload(*reply));
  ASSERT_EQ(options.size(), 40u);
  const TKR series = options[17];
  EXPECT_GT(value(series.expiryCode), 0);
  // One number covers many series, so expiry and strike are needed as well to land on this one.
  // With a count of 1, any other starting point would show in the comparison below.
  reply = session.ask(5, 6, listText(1, 1, series.securityNumber, series.expiryCode, series.strike));
  ASSERT_TRUE(reply);
  std::vector<TKR> one = records(payload(*reply));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(std::memcmp(&one[0], &series, sizeof(TKR)), 0);

  reply = session.ask(6, 6, listText(2, 0));  // count 0: an empty list
  ASSERT_TRUE(reply);
  EXPECT_EQ(records(payload(*reply)).size(), 0u);
}

TEST_F(MarketdProtocol, AnswersHeadlinesAndPagesOfADate) {
  Session session;
  ASSERT_TRUE(session.open(server));
  std::optional<Bytes> reply = session.ask(7, 8, "0;36;" + today() + "2000;1;5;@;");
  ASSERT_TRUE(reply);
  Bytes list = payload(*reply);
  ASSERT_GE(list.size(), 2u);
  std::size_t count = zor::tessel::readU16(list.data());
  ASSERT_GT(count, 0u);
  ASSERT_LE(count, 5u);
  // The entries follow the 2-byte count and have varying lengths; readNewsEntry moves the offset
  // on to the next one.
  std::size_t offset = 2;
  zor::tessel::NewsEntry entry;
  // One below the first page asked for, so that page 2000 itself passes the strict comparison in
  // the loop.
  std::uint16_t previous = 1999;
  IDate date = IDate::today();
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_TRUE(zor::tessel::readNewsEntry(list.data(), list.size(), &offset, &entry));
    EXPECT_GT(entry.page, previous);
    previous = entry.page;
    EXPECT_EQ(entry.date, zor::tessel::packDate(date.dayOfMonth(), date.monthOfYear(), date.year()));
    EXPECT_LE(entry.time, zor::tessel::packTime(17, 45, 0));
    EXPECT_GT(entry.length, 10);
  }
  // The entries must use up the payload exactly, with no bytes left behind the last one.
  EXPECT_EQ(offset, list.size());

  reply = session.ask(8, 8, "C;36;" + today() + "2000;1;1;@;");
  ASSERT_TRUE(reply);
  Bytes page = payload(*reply);
  // A page reply has no count in front, so its entry starts at offset 0.
  offset = 0;
  ASSERT_TRUE(zor::tessel::readNewsEntry(page.data(), page.size(), &offset, &entry));
  EXPECT_EQ(entry.page, 2000);
  // The length of the text includes its terminating zero.
  EXPECT_EQ(entry.text[entry.length - 1], '\0');
  EXPECT_NE(std::string(entry.text, entry.length).find('\n'), std::string::npos);

  IDate tomorrow = date + 1;
  char future[16];
  std::snprintf(future, sizeof future, "%02d.%02d.%02d;", tomorrow.dayOfMonth(), tomorrow.monthOfYear(),
                tomorrow.year() % 100);
  reply = session.ask(9, 8, std::string("0;36;") + future + "2000;1;5;@;");
  ASSERT_TRUE(reply);
  // A day without headlines still gives a list, whose count is zero. A page that does not exist,
  // below, gives a reply with no payload at all.
  EXPECT_EQ(payload(*reply), Bytes({0, 0}));
  reply = session.ask(10, 8, "C;36;" + today() + "1999;1;1;@;");  // no such page
  ASSERT_TRUE(reply);
  EXPECT_TRUE(payload(*reply).empty());
}

TEST_F(MarketdProtocol, AnswersADifferenceListOfTheListedQuotes) {
  Session session;
  ASSERT_TRUE(session.open(server));
  std::vector<TKR> listed = records(payload(*session.ask(1, 6, listText(2, 3))));
  ASSERT_EQ(listed.size(), 3u);
  // Names the first and third of the listed quotes, then a venue the server does not know and an
  // entry that is no key. The last two must be skipped without spoiling the reply, and the second
  // listed quote must not appear.
  std::string list = "2," + std::to_string(listed[0].securityNumber) + ";2," +
                     std::to_string(listed[2].securityNumber) + ";999,1;nonsense";
  // The number behind the comma is a time as HHMMSS: 0 brings both quotes, while 235959 further
  // down lies after their last trades and brings none.
  std::optional<Bytes> reply = session.ask(2, 39, "28,0;" + list);
  ASSERT_TRUE(reply);
  std::vector<TKR> changed = records(payload(*reply));
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(value(changed[0].securityNumber), value(listed[0].securityNumber));
  EXPECT_EQ(value(changed[1].securityNumber), value(listed[2].securityNumber));
  reply = session.ask(3, 39, "28,235959;" + list);  // nothing traded after the close
  ASSERT_TRUE(reply);
  EXPECT_EQ(records(payload(*reply)).size(), 0u);
}

TEST(MarketdData, OneSeedGivesTheSameMarketAnotherSeedAnother) {
  MarketdProcess first(frozen("11")), second(frozen("11")), other(frozen("12"));
  ASSERT_TRUE(first.running() && second.running() && other.running());
  Session a, b, c;
  ASSERT_TRUE(a.open(first) && b.open(second) && c.open(other));
  std::string text = listText(2, 200);
  // All three use the same transaction number, so the headers give no difference and the
  // comparisons below, which cover whole replies, depend on the market data.
  std::optional<Bytes> fromA = a.ask(1, 6, text), fromB = b.ask(1, 6, text), fromC = c.ask(1, 6, text);
  ASSERT_TRUE(fromA && fromB && fromC);
  EXPECT_EQ(*fromA, *fromB);
  EXPECT_NE(*fromA, *fromC);
}

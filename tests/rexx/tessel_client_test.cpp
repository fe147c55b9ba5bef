// TesselClient against a scripted server: request texts, matching replies by
// transaction, replies over 64000 bytes, replies too short for their header
// or for what their counts claim, identification, the atomic counter.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "fake_server.h"
#include "zor/idate.h"
#include "zor/tesselclient.h"

using namespace rexx_test;

namespace {

// Builds a stock list reply: a 6-byte head, with the count at offset 0 and a 32-bit value at
// offset 2, then the records. The claimed count and the real number of records are separate
// arguments, so a test can make them disagree: stockList(3, 2) claims three records and carries
// two.
Bytes stockList(std::uint16_t claimed, std::size_t records) {
  Bytes payload(6 + records * sizeof(TKR), 0);
  zor::tessel::writeU16(payload.data(), claimed);
  zor::tessel::writeU32(payload.data() + 2, 0xA1B2C3D4);
  for (std::size_t i = 0; i < records; ++i) {
    TKR record;
    std::memset(&record, 0, sizeof record);
    record.hapl = 2;
    record.securityNumber = static_cast<std::int32_t>(500000 + i);
    // Copied bytewise, because the records start at offset 6, where the buffer need not be aligned
    // for a TKR.
    std::memcpy(payload.data() + 6 + i * sizeof(TKR), &record, sizeof record);
  }
  return payload;
}

// Builds one news entry: a 16-byte head followed by the text, so "DAX" gives 19 bytes. The buffer
// is sized by the real text, whatever length is claimed.
Bytes newsEntry(std::uint16_t page, const std::string& text, std::uint16_t claimedLength) {
  Bytes entry(16 + text.size());
  zor::tessel::writeNewsEntry(entry.data(), page, zor::tessel::packDate(3, 3, 1997),
                              zor::tessel::packTime(17, 19, 30), text.data(),
                              static_cast<std::uint16_t>(text.size()));
  // Has to follow writeNewsEntry, which is handed the true text size; written last, the claim is
  // what stands at offset 14.
  zor::tessel::writeU16(entry.data() + 14, claimedLength);
  return entry;
}

// Gives each test its own server and a client already connected to it. The server is declared
// before the client, so it is built first and outlives the client at teardown.
class SessionWithFakeServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(server.listeningPort(), 0);
    ASSERT_EQ(client.connect(server.host().c_str()), 0u);
  }
  // Every request is answered with one payload.
  void answerWith(Bytes payload) {
    // The script runs after answerWith has returned, so it holds its own copy of the payload. It
    // echoes the request's transaction and type, which the client needs to accept the reply. A
    // later call replaces the script in mid-test.
    server.setScript([payload](const zor::tessel::Header& h, const std::string&) {
      return std::vector<Bytes>{replyMessage(h.transaction, h.type, payload)};
    });
  }
  FakeMarketServer server;
  TesselClient client{0};
};

}  // namespace

// An identification is a 12-byte header, the client's number as text and zeros up to 64 bytes. One
// arrives for each of the two links that connect opens.
TEST_F(SessionWithFakeServer, IdentifiesBothLinksWithExactly64Bytes) {
  std::vector<Bytes> identifications = server.identifications();
  ASSERT_EQ(identifications.size(), 2u);
  for (const Bytes& message : identifications) {
    ASSERT_EQ(message.size(), 64u);
    zor::tessel::Header header;
    zor::tessel::readHeader(message.data(), message.size(), &header);
    EXPECT_EQ(header.transaction, 0u);
    EXPECT_EQ(header.type, 100);
    EXPECT_STREQ(reinterpret_cast<const char*>(message.data()) + 12, "0");
    // Byte 12 holds the digit, so the zeros are checked from byte 13 on: the terminator and the
    // padding.
    EXPECT_TRUE(std::all_of(message.begin() + 13, message.end(), [](unsigned char c) { return c == 0; }));
  }
}

TEST_F(SessionWithFakeServer, SendsTheRequestTextsExactly) {
  // Two zero bytes are enough to end each wait before the time-out. The results are ignored, since
  // only the texts the server recorded matter here.
  answerWith(Bytes{0, 0});
  client.requestStockCount(2);
  client.requestStocks(123456, 123, 4, 5, 10);
  client.requestHeadLines(10, 5, 0);
  client.requestNewsPage(7, 5);
  client.requestDiffStocks("2,500000;3,600000", 93000);
  // The headline request is expected to carry today's date. The page request was made with 5 as
  // its second argument and must carry the date five days back.
  IDate today = IDate::today(), back = today - 5;
  char date[16], dateBack[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%02d;", today.dayOfMonth(), today.monthOfYear(),
                today.year() % 100);
  std::snprintf(dateBack, sizeof dateBack, "%02d.%02d.%02d;", back.dayOfMonth(), back.monthOfYear(),
                back.year() % 100);
  // Listed in the order of the calls. In the second text, 123456 shrinks to 23456, the count 10
  // becomes 0010, the number 123 becomes 000123, and 4 and 5 take five digits each. In the last
  // one the time 93000 moves ahead of the stock list.
  std::vector<std::string> expected = {
      "000020001000001@@@@@@@@@@2",
      "23456001000012300004000058",  // a venue longer than its field keeps its last 5 digits
      std::string("0;36;") + date + "10;1;5;@;",
      std::string("C;36;") + dateBack + "7;1;1;@;",
      "28,93000;2,500000;3,600000",
  };
  EXPECT_EQ(server.requestTexts(), expected);
}

TEST_F(SessionWithFakeServer, DiscardsRepliesToOtherTransactions) {
  // The three replies carry the counts 9, 8 and 7, so the value returned tells which one the
  // client took. The two wrong ones are sent first, where a client that did not compare both
  // transaction and type would pick them up.
  server.setScript([](const zor::tessel::Header& h, const std::string&) {
    return std::vector<Bytes>{replyMessage(h.transaction - 1, h.type, Bytes{9, 0}),  // abandoned request
                              replyMessage(h.transaction, 8, Bytes{8, 0}),           // other type
                              replyMessage(h.transaction, h.type, Bytes{7, 0})};
  });
  EXPECT_EQ(client.requestStockCount(2), 7);
}

TEST_F(SessionWithFakeServer, ReadsAReplyOver64000BytesWhole) {
  answerWith(stockList(500, 500));  // 75006 bytes of payload
  std::optional<TesselBlock> payload = client.requestStocks(2, 0, 0, 0, 500);
  ASSERT_TRUE(payload);
  ASSERT_EQ(payload->size(), 6 + 500 * sizeof(TKR));
  // Comparing the contents as well as the size would reveal a piece lost, repeated or put in the
  // wrong place while the reply was gathered.
  EXPECT_EQ(*payload, stockList(500, 500));
}

TEST_F(SessionWithFakeServer, StockCountIsSignedAndZeroWithoutAProperReply) {
  // The count is a signed 16-bit number, so the bytes ff ff read as -1 and not as 65535.
  answerWith(Bytes{0xff, 0xff});
  EXPECT_EQ(client.requestStockCount(2), -1);
  answerWith(Bytes{5});  // too short to hold the count
  EXPECT_EQ(client.requestStockCount(2), 0);
}

TEST_F(SessionWithFakeServer, MessagesShorterThanAHeaderArePassedOverForTheReply) {
  server.setScript([](const zor::tessel::Header& h, const std::string&) {
    // An empty message and one of 11 bytes, a single byte short of the 12-byte header, come before
    // the real reply. Neither may end the wait or break the link.
    return std::vector<Bytes>{Bytes{}, Bytes(11, 4), replyMessage(h.transaction, h.type, Bytes{7, 0})};
  });
  EXPECT_EQ(client.requestStockCount(2), 7);
  server.setScript(
      [](const zor::tessel::Header&, const std::string&) { return std::vector<Bytes>{Bytes{}}; });
  // Only an empty message comes now, so the request has to run into its limit; 300 ms spares the
  // test the default wait. The error is then a time-out and not a malformed reply, because a
  // passed-over message does not count as an answer.
  client.setTimeout(std::chrono::milliseconds(300));
  EXPECT_FALSE(client.requestDiffStocks("", 0));
  EXPECT_EQ(client.lastError(), TesselClient::errorTimeout);
}

TEST_F(SessionWithFakeServer, AFrameOverTheLimitClosesTheLinkWithItsOwnCode) {
  // Raw replies go out without the usual framing, so the client reads the four ff bytes as the
  // length of a frame, 4294967295, far over its limit.
  server.setRawReplies(true);
  server.setScript([](const zor::tessel::Header&, const std::string&) {
    return std::vector<Bytes>{Bytes{0xff, 0xff, 0xff, 0xff}};
  });
  EXPECT_EQ(client.requestStockCount(2), 0);
  EXPECT_EQ(client.lastError(), connErrorBadMessage);
  EXPECT_TRUE(TesselClient::linkLost(client.lastError()));
  EXPECT_NE(client.lastErrorText().find("length limit"), std::string::npos);

  FakeMarketServer second;  // a reply too short for the count: one bad answer, the link stays
  // A client of its own is needed, because the fixture's link was closed by the oversized frame.
  TesselClient other(2);
  second.setScript([](const zor::tessel::Header& h, const std::string&) {
    return std::vector<Bytes>{replyMessage(h.transaction, h.type, Bytes{5})};
  });
  ASSERT_EQ(other.connect(second.host().c_str()), 0u);
  EXPECT_EQ(other.requestStockCount(2), 0);
  EXPECT_EQ(other.lastError(), TesselClient::errorMalformedReply);
  EXPECT_FALSE(TesselClient::linkLost(other.lastError()));
  // linkLost is given nothing but the code, so the two failures must have different codes to be
  // told apart.
  EXPECT_NE(TesselClient::errorMalformedReply, static_cast<unsigned long>(connErrorBadMessage));
}

TEST_F(SessionWithFakeServer, RepliesShorterThanTheirCountsClaimAreNoReply) {
  answerWith(stockList(3, 2));
  EXPECT_FALSE(client.requestStocks(2, 0, 0, 0, 3));
  answerWith(Bytes{1, 0});
  EXPECT_FALSE(client.requestStocks(2, 0, 0, 0, 3));  // shorter than the list's head

  // The head claims two entries. The first is sound, while the second claims 50 characters and has
  // 5. That one entry makes the whole reply fail, and the sound headline is not handed out alone.
  Bytes headlines = {2, 0};
  Bytes good = newsEntry(10, "DAX", 3);
  Bytes runsPast = newsEntry(11, "Index", 50);
  headlines.insert(headlines.end(), good.begin(), good.end());
  headlines.insert(headlines.end(), runsPast.begin(), runsPast.end());
  answerWith(headlines);
  EXPECT_FALSE(client.requestHeadLines(10, 5, 0));
  answerWith(Bytes{3, 0});  // three entries claimed, none there
  EXPECT_FALSE(client.requestHeadLines(10, 5, 0));

  answerWith(newsEntry(7, "Titel\nText", 200));
  EXPECT_FALSE(client.requestNewsPage(7, 0));
  // One byte less than the 16-byte head of an entry.
  answerWith(Bytes(15, 0));
  EXPECT_FALSE(client.requestNewsPage(7, 0));

  answerWith(newsEntry(7, "Titel\nText", 10));  // and a sound one goes through
  std::optional<TesselBlock> page = client.requestNewsPage(7, 0);
  ASSERT_TRUE(page);
  // 16 bytes of head and 10 of text: the block returned still includes the head.
  EXPECT_EQ(page->size(), 26u);
}

// The answers are an overlong run of digits, a number too large for 64 bits and a text without
// digits. Each gets a fresh server and client, so no case starts from the state another left.
TEST(TesselClientConnect, RefusesAControlAnswerThatIsNoPortNumber) {
  for (const std::string& answer :
       {std::string(300, '7'), std::string("99999999999999999999"), std::string("port")}) {
    FakeMarketServer server;
    server.setQueryAnswer(answer);
    TesselClient client(1);
    EXPECT_EQ(client.connect(server.host().c_str()), TesselClient::errorMalformedReply) << answer;
    EXPECT_NE(client.lastErrorText().find("QUERY CLIENTDATA_PORT is not a port number"), std::string::npos)
        << client.lastErrorText();
  }
}

TEST(TesselClientConnect, PassesUpTheCodesOfFailedSteps) {
  FakeMarketServer server;
  server.setIdentificationAnswer("5");
  TesselClient refused(1);
  // The server's answer to the identification becomes the return value of connect unchanged.
  EXPECT_EQ(refused.connect(server.host().c_str()), 5u);  // "identification failed (rc=5)"

  TesselClient nobody(1);
  EXPECT_EQ(nobody.connect("127.0.0.1:1"), 111u);  // connection refused on the control link
}

// What is wrong with the host text is named. The unknown name has a label
// longer than DNS allows, so the resolver refuses it without a query.
TEST(TesselClientConnect, NamesAnUnknownHostAndAPortThatIsNone) {
  const std::string unknown = std::string(64, 'a') + ".invalid";
  struct Case {
    std::string host;
    unsigned long code;
    std::string text;
  };
  // The second case shows that the port is cut off before the name is resolved and reported. 70000
  // is above the highest port, 65535, and "12ab" must not pass as port 12.
  for (const Case& c : {Case{unknown, connErrorUnknownHost, "cannot resolve host " + unknown},
                        Case{unknown + ":5000", connErrorUnknownHost, "cannot resolve host " + unknown},
                        Case{"127.0.0.1:notaport", connErrorInvalidParameter, "not a port: notaport"},
                        Case{"127.0.0.1:70000", connErrorInvalidParameter, "not a port: 70000"},
                        Case{"127.0.0.1:12ab", connErrorInvalidParameter, "not a port: 12ab"}}) {
    TesselClient client(1);
    EXPECT_EQ(client.connect(c.host.c_str()), c.code) << c.host;
    EXPECT_EQ(client.lastErrorText(), c.text) << c.host;
  }
}

TEST(TesselClientCounter, TransactionNumbersAreUniqueAcrossThreads) {
  constexpr int threads = 4, perThread = 5000;
  // Sized before the threads start, so each one appends to a vector of its own and the counter is
  // the only thing they share.
  std::vector<std::vector<std::uint32_t>> taken(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&taken, t] {
      for (int i = 0; i < perThread; ++i) taken[t].push_back(TesselClient::nextTransaction());
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::set<std::uint32_t> all;
  for (const auto& numbers : taken) all.insert(numbers.begin(), numbers.end());
  // A number drawn twice would collapse in the set and leave fewer than 20000.
  EXPECT_EQ(all.size(), static_cast<std::size_t>(threads * perThread));
  // The counter belongs to the class and may have been advanced by earlier tests, so the check is
  // relative: the next number follows the highest one drawn.
  EXPECT_EQ(TesselClient::nextTransaction(), *all.rbegin() + 1);
}

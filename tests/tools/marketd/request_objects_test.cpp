// marketd's replies decode with the core library's request objects: the
// message a request object composes is answered, and its decoder takes the
// payload without error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "marketd_link.h"
#include "zor/idate.h"
#include "zor/requestobjects.h"

using namespace marketd_test;

namespace {

// Ends with the semicolon that closes the date field, so the news requests below can append their
// page number directly.
std::string today() {
  IDate date = IDate::today();
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%02d;", date.dayOfMonth(), date.monthOfYear(),
                date.year() % 100);
  return text;
}

// Sends the object's message and hands it the payload of the reply.
bool exchange(Session& session, RequestObject& request) {
  // The object's buffer goes out byte for byte, with nothing added, so the server sees exactly
  // what the library composes.
  const auto* message = static_cast<const unsigned char*>(request.buffer());
  if (session.request.send(Bytes(message, message + request.size())) != 0) return false;
  std::optional<Bytes> reply = session.data.receive();
  // A reply of only the 12-byte header passes and reaches the decoder as an empty payload.
  if (!reply || reply->size() < 12) return false;
  Bytes body = payload(*reply);
  // The object is given the payload without the header. The decoding is done here, while body
  // still exists, since body ends with this function.
  request.setBuffer(body.data(), body.size());
  request.decodeData();
  return true;
}

}  // namespace

TEST(MarketdWithRequestObjects, RepliesDecodeWithoutError) {
  MarketdProcess server(frozen());
  ASSERT_TRUE(server.running());
  Session session;
  ASSERT_TRUE(session.open(server));

  // The same 26 characters that ask for the count of venue 2 in the protocol tests, here written
  // out.
  RequestCountHaplObject count(6, "000020001000001@@@@@@@@@@2", 2);
  ASSERT_TRUE(exchange(session, count));
  EXPECT_EQ(count.count(), 5600);

  // Venue 00002, 0050 records, then a key of zeros: the first 50 stocks of the venue.
  RequestHaplObject stocks(6, "00002005000000000000000008", 2);
  ASSERT_TRUE(exchange(session, stocks));
  EXPECT_EQ(stocks.getError(), 0u);
  ASSERT_NE(stocks.kursBlock(), nullptr);
  EXPECT_EQ(stocks.kursBlock()->count, 50);
  // The decoded block is left to the caller, who releases it with free; the headline block and the
  // page text below are handled the same way.
  std::free(stocks.kursBlock());

  RequestHeadlinesObject headlines(8, IString("0;36;") + today().c_str() + "2000;1;20;@;", 2019);
  ASSERT_TRUE(exchange(session, headlines));
  EXPECT_EQ(headlines.getError(), 0u);
  ASSERT_NE(headlines.headLineBlock(), nullptr);
  EXPECT_GT(headlines.headLineBlock()->count, 0);
  std::free(headlines.headLineBlock());

  RequestNewsPageObject page(8, IString("C;36;") + today().c_str() + "2000;1;1;@;");
  ASSERT_TRUE(exchange(session, page));
  // Check the error before the page: the fields read below come from the decoded reply.
  EXPECT_EQ(page.getError(), 0u);
  EXPECT_EQ(page.pageNo(), 2000);
  ASSERT_NE(page.pageText(), nullptr);
  EXPECT_GT(std::strlen(page.pageText()), 20u);
  EXPECT_EQ(std::strchr(page.pageText(), '\r'), nullptr);  // carriage returns became blanks
  std::free(page.pageText());
}

// The IDN DDE bridge: the data line of the first quote and the three tables.
#include "zor/idndde.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/core/services/replies.h"
#include "zor/clock.h"

namespace {

// Runs the records through one request as a service reply and returns the decoded data line. A
// null line is recorded as a failure and returned as an empty text, so the calling test can go on.
std::string lineFor(std::vector<long> fields, const std::vector<TKR>& records) {
  Reply reply = stockList(records, static_cast<unsigned>(records.size()));
  RequestIDNDDEObject request(6, "x", 0, fields.data(), static_cast<unsigned short>(fields.size()));
  request.setBuffer(reply.data(), reply.size());
  request.decodeData();
  EXPECT_NE(request.outputLine(), nullptr);
  std::string line = request.outputLine() ? request.outputLine() : "";
  // The line belongs to the caller and must be freed, which is why it is copied into a string
  // first.
  std::free(request.outputLine());
  return line;
}

TKR tradedQuote() {
  TKR tkr = makeTkr(52, 766400, "Dt. Bank AG");
  tkr.values[kvLast] = 123.45f;
  // The time is the number hhmmss: 93015 is 09:30:15, shown without seconds as 09:30.
  tkr.values[kvTime] = 93015.0f;
  return tkr;
}

class IdnDdeLine : public testing::Test {
 protected:
  // Quotes carry day and month but no year. The year of a trade date comes from the clock, so it
  // must stand still.
  void SetUp() override { zor::pinClock(1998, 12, 24, 17, 19, 30); }
  void TearDown() override { zor::unpinClock(); }
};

}  // namespace

TEST_F(IdnDdeLine, NameLastPriceAndTime) {
  EXPECT_EQ(lineFor({3, 6, 18}, {tradedQuote()}), "Dt. Bank AG\t123,45\t09:30");
}

TEST_F(IdnDdeLine, NoLastPriceMeansNoPriceDateOrTime) {
  TKR tkr = tradedQuote();
  // The time 93015 is still in the record, yet without a last price neither date nor time is
  // shown.
  tkr.values[kvLast] = 0.0f;
  EXPECT_EQ(lineFor({6, 16, 18}, {tkr}), "#N/A\t#N/A\t#N/A");
}

TEST_F(IdnDdeLine, EveryFieldFormat) {
  TKR tkr = tradedQuote();
  tkr.values[kvHigh] = 100.0f;
  tkr.values[kvLow] = 0.5f;
  tkr.values[kvOpen] = 1234567.0f;
  tkr.values[kvPrevClose] = 99.9f;
  tkr.values[kvBid] = 123.4f;
  tkr.values[kvAsk] = 123.5f;
  tkr.values[kvBidQuantity] = 1500.0f;
  tkr.values[kvAskQuantity] = 0.0f;
  tkr.values[kvSettlement] = 7.25f;
  tkr.values[kvLastSuffix] = 4.0f;
  tkr.values[kvTime] = 173000.0f;
  // Prices have at most six significant digits and a decimal comma, so 1234567 becomes 1,23457e+06
  // and 100 shows no decimals. The quantities, fields 30 and 31, have six fixed decimals, and 0 is
  // a real value there. Fields 70 and 164 both show the settlement. A field number that is not
  // known, such as 999 or 0, gives #N/A.
  struct {
    long field;
    const char* text;
  } const cases[] = {
      {4, "FRA"},          {12, "100"},   {13, "0,5"},         {19, "1,23457e+06"}, {21, "99,9"},
      {22, "123,4"},       {25, "123,5"}, {30, "1500,000000"}, {31, "0,000000"},    {32, "#N/A"},
      {70, "7,25"},        {164, "7,25"}, {78, "766400"},      {118, " bB"},        {18, "17:30"},
      {16, "14:MAR:1998"}, {999, "#N/A"}, {0, "#N/A"},
  };
  for (const auto& c : cases) EXPECT_EQ(lineFor({c.field}, {tkr}), c.text) << c.field;
}

TEST_F(IdnDdeLine, TradeDateLaterInTheYearBelongsToLastYear) {
  // Seen from 2 January 1999, 31 December of the same year would lie ahead, so it is dated 1998.
  // The current day itself still belongs to 1999, and day 0 means no date at all.
  zor::pinClock(1999, 1, 2, 9, 0, 0);
  TKR tkr = tradedQuote();
  tkr.month = 12;
  tkr.day = 31;
  EXPECT_EQ(lineFor({16}, {tkr}), "31:DEC:1998");
  tkr.month = 1;
  tkr.day = 2;
  EXPECT_EQ(lineFor({16}, {tkr}), "2:JAN:1999");
  tkr.day = 0;
  EXPECT_EQ(lineFor({16}, {tkr}), "#N/A");
}

TEST_F(IdnDdeLine, EmptyReplyOrEmptyNameOrNoFields) {
  // Without a quote the line is a single #N/A, however many fields were asked for. An empty name
  // becomes one blank so that its column stays visible, and no fields give an empty line, not a
  // null one.
  EXPECT_EQ(lineFor({3, 6, 18}, {}), "#N/A");
  TKR unnamed = tradedQuote();
  unnamed.name[0] = '\0';
  EXPECT_EQ(lineFor({3, 4}, {unnamed}), " \tFRA");
  EXPECT_EQ(lineFor({}, {unnamed}), "");
}

TEST_F(IdnDdeLine, OnlyTheFirstQuoteCounts) {
  TKR second = tradedQuote();
  // The second quote differs only in its price, so 1 in the line would show that the wrong record
  // was read.
  second.values[kvLast] = 1.0f;
  EXPECT_EQ(lineFor({6}, {tradedQuote(), second}), "123,45");
}

TEST(IdnDdeTables, ReutersZusatz) {
  Kurs kurs{};
  kurs.hapl = 52;
  // One zeroed record serves all the rows; only venue and suffix value change.
  const struct {
    long hapl;
    float value;
    const char* text;
  } cases[] = {
      {52, 4.0f, " bB"}, {2, 0.0f, "   "},   {16, 9.7f, "ebB*"}, {10, 25.0f, "  %"},  {14, 26.0f, ""},
      {12, 63.0f, ""},   {12, 33.0f, "  b"}, {46, 4.0f, ""},     {52, -1.0f, "#N/A"}, {46, -1.0f, "#N/A"},
  };
  for (const auto& c : cases) {
    kurs.hapl = static_cast<std::int32_t>(c.hapl);
    kurs.values[kvLastSuffix] = c.value;
    EXPECT_EQ(RequestIDNDDEObject::reutersZusatz(kurs), c.text) << c.hapl << " " << c.value;
  }
}

TEST(IdnDdeTables, ExchangeCodesBothWays) {
  // One code can stand for several venues, and the variant picks among them: LSE is 63 as variant
  // 0 and 72 as variant 1. A variant that is not taken or out of range gives 0, and so does a code
  // in lower case.
  EXPECT_EQ(RequestIDNDDEObject::haplFromReutersName("LSE", 0), 63);
  EXPECT_EQ(RequestIDNDDEObject::haplFromReutersName("LSE", 1), 72);
  EXPECT_EQ(RequestIDNDDEObject::haplFromReutersName("LSE", 2), 0);
  EXPECT_EQ(RequestIDNDDEObject::haplFromReutersName("REU", 2), 94);
  EXPECT_EQ(RequestIDNDDEObject::haplFromReutersName("lse", 0), 0);
  EXPECT_EQ(RequestIDNDDEObject::haplFromReutersName("FRA", 3), 0);
  EXPECT_EQ(RequestIDNDDEObject::reutersNameFromHapl(19), "CITI");
  EXPECT_EQ(RequestIDNDDEObject::reutersNameFromHapl(1), "");
  // Every venue with a code is found again under that code in one variant.
  int venuesWithCode = 0;
  for (long hapl = 1; hapl <= 183; ++hapl) {
    IString code = RequestIDNDDEObject::reutersNameFromHapl(hapl);
    if (code.isEmpty()) continue;
    ++venuesWithCode;
    bool found = false;
    for (unsigned short variant = 0; variant < 3; ++variant)
      found = found || RequestIDNDDEObject::haplFromReutersName(code, variant) == hapl;
    EXPECT_TRUE(found) << hapl << " " << code;
  }
  // Venues without a code are skipped above, so a code lost from the table would go unnoticed
  // without this count.
  EXPECT_EQ(venuesWithCode, 43);
}

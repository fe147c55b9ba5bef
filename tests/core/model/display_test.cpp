// Column texts of quotes, master data and ticks, and the date/time helpers,
// as tables of (record, column, format, expected text).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "quotes.h"
#include "zor/zorstd.h"

namespace {

// Checks the texts that quotes, master data, combined records and ticks give for a column and
// format, then the helpers that write dates and times into char buffers. Most tests are tables run
// through one loop, with expectQuoteTexts shared by the quote tables. The fixture pins the clock
// around each of its tests, because expiry years and the meaning of tick fields depend on the
// current date. The helper tests at the end need no clock and do without the fixture.
class DisplayTest : public ::testing::Test {
 protected:
  // 15 December 1998 is the reference day for the expiry years and tick ages expected below;
  // another date would change those texts.
  void SetUp() override { zor::pinClock(1998, 12, 15, 10, 0, 0); }
  // Also ends a pin that a test has moved itself, so no fixed date leaks into later tests.
  void TearDown() override { zor::unpinClock(); }
};

struct QuoteCase {
  Kurs kurs;
  int column;
  int format;
  const char* expected;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row; the
// streamed venue, column and format identify it.
void expectQuoteTexts(const std::vector<QuoteCase>& cases) {
  for (const QuoteCase& c : cases) {
    KursClass quote(c.kurs);
    EXPECT_EQ(quote.asString(c.column, c.format), c.expected)
        << "venue " << c.kurs.hapl << " column " << c.column << " format " << c.format;
  }
}

// Format -1 takes the venue's own style: two decimals at venue 2, four at 41, fractions at 46 to
// 48. Format 0 turns 12.5 into 13, where printf's half-to-even rule would give 12. Fractions round
// to 64ths and are reduced: 12.345 is nearest to 22/64, shown as 11/32. A whole number keeps four
// blanks in place of the fraction. Zero, negative and NaN prices give an empty text.
TEST_F(DisplayTest, PriceTexts) {
  expectQuoteTexts({
      {makeKurs(2, {{kvLast, 12.345f}}), 7, -1, "12.35"},
      {makeKurs(2, {{kvLast, 12.345f}}), 7, 0, "12"},
      {makeKurs(2, {{kvLast, 12.345f}}), 7, 3, "12.345"},
      {makeKurs(2, {{kvLast, 12.345f}}), 7, 5, "12.345"},
      {makeKurs(2, {{kvLast, 12.5f}}), 7, 0, "13"},
      {makeKurs(2, {{kvLast, 12.5f}}), 7, -2, "12.5"},
      {makeKurs(41, {{kvLast, 1.23456f}}), 7, -1, "1.2346"},
      {makeKurs(5, {{kvBid, 1.5f}}), 12, -1, "1.5000"},
      {makeKurs(47, {{kvLast, 99.75f}}), 7, -1, "99 3/4"},
      {makeKurs(47, {{kvLast, 99.0f}}), 7, -1, "99    "},
      {makeKurs(46, {{kvLast, 12.999f}}), 7, -1, "13    "},
      {makeKurs(48, {{kvLast, 12.5f}}), 7, -1, "12 1/2"},
      {makeKurs(48, {{kvLast, 1.0f + 3.0f / 128}}), 7, -1, "1 1/32"},  // halfway: the larger
      {makeKurs(48, {{kvLast, 10.40625f}}), 7, -1, "10 13/32"},
      {makeKurs(2, {{kvLast, 12.345f}}), 7, -4, "12 11/32"},
      {makeKurs(2, {{kvLast, 0}}), 7, -1, ""},
      {makeKurs(2, {{kvLast, -1}}), 7, -1, ""},
      {makeKurs(2, {{kvLast, std::nanf("")}}), 7, -1, ""},
      {makeKurs(2, {{kvPrevClose, 1}, {kvOpen, 2}, {kvHigh, 3}, {kvLow, 4}, {kvSettlement, 5}}), 19, -1,
       "5.00"},
      {makeKurs(2, {{kvOpen, 2}}), 4, 1, "2.0"},
      {makeKurs(2, {{kvLast, 12.345f}}), 7, 9, "12.345000267"},
  });
}

// Column 29 is last minus previous close, and column 28 is that change in percent of the previous
// close. Unlike a price, a change of zero is shown, but a missing operand empties the text. In
// 64ths, -0.999 rounds to -1, while -0.001 rounds to 0 and must lose its minus sign.
TEST_F(DisplayTest, ChangeAndPercentColumns) {
  expectQuoteTexts({
      {makeKurs(2, {{kvLast, 10.0f}, {kvPrevClose, 10.5f}}), 29, -1, "-0.50"},
      {makeKurs(2, {{kvLast, 10.5f}, {kvPrevClose, 10.5f}}), 29, -1, "0.00"},
      {makeKurs(47, {{kvLast, 10.5f}, {kvPrevClose, 10.0f}}), 29, -1, "0 1/2"},
      // A negative change in 64ths keeps its sign and its fraction.
      {makeKurs(47, {{kvLast, 95.578125f}, {kvPrevClose, 95.625f}}), 29, -1, "-0 3/64"},
      {makeKurs(47, {{kvLast, 10.0f}, {kvPrevClose, 11.5f}}), 29, -1, "-1 1/2"},
      {makeKurs(47, {{kvLast, 10.0f}, {kvPrevClose, 12.0f}}), 29, -1, "-2    "},
      {makeKurs(47, {{kvLast, 10.0f}, {kvPrevClose, 10.999f}}), 29, -1, "-1    "},
      {makeKurs(47, {{kvLast, 10.0f}, {kvPrevClose, 10.001f}}), 29, -1, "0    "},
      {makeKurs(2, {{kvLast, 11.0f}, {kvPrevClose, 10.0f}}), 28, -1, "10.00 %"},
      {makeKurs(2, {{kvLast, 9.0f}, {kvPrevClose, 10.0f}}), 28, -1, "-10.00 %"},
      {makeKurs(2, {{kvLast, 11.0f}}), 28, -1, ""},
      {makeKurs(2, {{kvPrevClose, 10.0f}}), 29, -1, ""},
  });
}

// Suffix codes are read per venue: code 1 gives "b" at venue 2 and nothing at venue 3. Times are
// decimal hhmmss numbers, so 173045 reads 17:30:45 and 5 reads 00:00:05, yet 0 means no time and
// stays empty. Format -2 drops the seconds.
TEST_F(DisplayTest, QuantitySuffixDateAndTimeColumns) {
  expectQuoteTexts({
      {makeKurs(2, {{kvVolume, 1234.6f}}), 11, -1, "1235"},
      {makeKurs(2, {{kvOpenInterest, 0}}), 18, -1, ""},
      {makeKurs(2, {{kvPrevSuffix, 0.5f}}), 1, -1, "    "},
      {makeKurs(2, {{kvLastSuffix, 1}}), 9, -1, "b"},
      {makeKurs(13, {{kvLastSuffix, 15 + 32}}), 9, -1, "rG*ausg"},
      {makeKurs(52, {{kvSecondSuffix, 2 + 1024}}), 20, -1, "*eabc"},
      {makeKurs(16, {{kvLastSuffix, (1 << 14) + (1 << 19)}}), 9, -1, "    EK"},
      {makeKurs(2, {{kvLastSuffix, 31 + (15 << 8) + (3 << 12)}}), 9, -1, "-Z"},
      {makeKurs(3, {{kvLastSuffix, 1}}), 9, -1, ""},
      {makeKurs(41, {{kvLastSuffix, 2}}), 9, -1, "UBS"},
      {makeKurs(42, {{kvLastSuffix, 18 + 65536}}), 9, -1, "HBA"},
      {makeKurs(42, {{kvLastSuffix, 19}}), 9, -1, ""},
      {makeKurs(2, {{kvPrevDate, 24.125f}}), 3, -1, "24.12"},
      {makeKurs(2, {{kvPrevDate, 0.005f}}), 3, -1, ""},
      {makeKurs(2, {{kvTime, 173045}}), 8, -1, "17:30:45"},
      {makeKurs(2, {{kvTime, 173045}}), 8, -2, "17:30"},
      {makeKurs(2, {{kvTime, 5}}), 8, -1, "00:00:05"},
      {makeKurs(2, {{kvTime, 0}}), 8, -1, ""},
  });
}

TEST_F(DisplayTest, KeyColumns) {
  expectQuoteTexts({
      {makeKurs(2, {}, 108, 150), 24, -1, "C 12/98"},
      {makeKurs(2, {}, 108, 150), 24, -2, "C812"},
      {makeKurs(2, {}, 108, 150), 24, -3, "C Dec 98"},
      {makeKurs(2, {}, 108, 150), 24, 2, "C Dec 98"},
      {makeKurs(2, {}, 228, 150), 24, -1, "P 12/98"},
      {makeKurs(2, {}, 108, 0), 24, -1, "F 12/98"},
      {makeKurs(2, {}, 12, 150), 24, -1, "C 12/00"},
      {makeKurs(2, {}, 97, 150), 24, -1, "C 01/98"},
      {makeKurs(2, {{kvExpiryStandIn, 108.9f}, {kvStrikeStandIn, 160.7f}}), 24, -1, "C 12/98"},
      {makeKurs(2, {}, 0, 150), 24, -1, ""},
      {makeKurs(44, {}, 0x4142, 150), 24, -1, "AB"},
      {makeKurs(44, {}, 0x0041, 150), 24, -1, ""},
      {makeKurs(2, {{kvStrikeStandIn, 160.7f}}), 25, -1, "160"},
      {makeKurs(2, {{kvStrikeStandIn, 0.5f}}), 25, -1, ""},
      {makeKurs(2, {}, 0, 150), 25, -1, "150"},
      {makeKurs(2), 21, -1, "123456"},
      {makeKurs(12), 26, -1, "DUS"},
      {makeKurs(12), 26, -3, "Börse Düsseldorf DUS"},
      {makeKurs(184), 26, -1, ""},
  });
  // Only the year's last digit is stored, so the clock picks the decade: code 97, January of a
  // year ending in 8, was 1998 under the first pin and becomes 2008 once 1998 is past.
  zor::pinClock(1999, 1, 4, 10, 0, 0);
  expectQuoteTexts({{makeKurs(2, {}, 97, 150), 24, -1, "C 01/08"}});
}

TEST_F(DisplayTest, EmptyAndUnknownColumns) {
  Kurs full = makeKurs(2, {}, 108, 150);
  // With every value filled, an empty text can only come from the column number, not from missing
  // data.
  for (int i = 0; i < kursValueCount; ++i) full.values[i] = 5.0f;
  KursClass quote(full);
  for (int column : {16, 17, 22, 23, 27, 30, 31, -1, 1000})
    EXPECT_EQ(quote.asString(column, -1), "") << column;
}

TEST_F(DisplayTest, MasterDataAndCombinedColumns) {
  StammClass stamm(makeStamm(0, 846900, "ABC", "Name AG"));
  EXPECT_EQ(stamm.asString(21, -1), "846900");
  EXPECT_EQ(stamm.asString(22, -1), "ABC");
  EXPECT_EQ(stamm.asString(23, -1), "Name AG");
  EXPECT_EQ(stamm.asString(7, -1), "");
  EXPECT_EQ(StammClass().asString(21, -1), "");

  // Fills both arrays to the last byte, leaving no terminator. The texts must then stop at the
  // field size, 9 and 41 characters, instead of running on into the following memory.
  Stamm unterminated = makeStamm(0, 1, "", "");
  std::memset(unterminated.symbol, 'S', sizeof unterminated.symbol);
  std::memset(unterminated.name, 'N', sizeof unterminated.name);
  StammClass wide(unterminated);
  EXPECT_EQ(wide.asString(22, -1), std::string(9, 'S'));
  EXPECT_EQ(wide.asString(23, -1), std::string(41, 'N'));

  ExtKurs ext{makeKurs(2, {{kvLast, 1.5f}}), makeStamm(0, 123456, "ABC", "")};
  KursStammClass combined(&ext);
  EXPECT_EQ(combined.asString(22, -1), "ABC");
  EXPECT_EQ(combined.asString(23, -1), "123456");  // empty name: the security number
  EXPECT_EQ(combined.asString(7, -1), "1.50");
  // Without master data the symbol column falls back to the security number.
  KursStammClass noMasterData(2, 99, 0, 0);
  EXPECT_EQ(noMasterData.asString(22, -1), "99");
  // Called through the base class, column 23 must still give the combined text; a plain quote
  // leaves it empty, so this fails if asString is not virtual.
  const KursClass& asQuote = combined;
  EXPECT_EQ(asQuote.asString(23, -1), "123456");
}

TEST_F(DisplayTest, TickColumnsRecentAndOld) {
  // The fields run day, month, year, second, minute, hour, then five floats: price, quantity,
  // volume, bid and ask for a recent tick.
  Tick recent{14, 12, 98, 30, 19, 17, 12.5f, 100, 5000, 12.25f, 12.75f};
  // In an old tick the same five floats carry other columns: 19, 4, 18, 5 and 6. A negative float
  // holds -(value + 1), so -21 reads as 20 in column 19 and -301 as 300 in column 18. The
  // recent-tick columns must then be empty.
  Tick old{12, 12, 98, 5, 4, 9, -21.0f, 11.0f, -301.0f, 13.0f, 10.0f};  // three days ago
  TickClass r(recent), o(old);
  struct Case {
    TickClass* tick;
    long hapl;
    int column;
    int format;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{
           {&r, 2, 8, -1, "17:19:30"}, {&r, 2, 8, -2, "17:19"},   {&r, 2, 30, -1, "14.12.98"},
           {&r, 2, 30, -2, "14.12"},   {&r, 2, 7, -1, "12.5000"}, {&r, 2, 7, 2, "12.50"},
           {&r, 2, 10, -1, "100"},     {&r, 2, 11, -1, "5000"},   {&r, 2, 12, -1, "12.2500"},
           {&r, 2, 14, -1, "12.7500"}, {&r, 2, 4, -1, ""},        {&r, 2, 5, -1, ""},
           {&r, 2, 6, -1, ""},         {&r, 2, 18, -1, ""},       {&r, 2, 19, -1, ""},
           {&r, 2, 9, -1, ""},         {&o, 2, 12, -1, ""},       {&o, 2, 14, -1, ""},
           {&o, 2, 10, -1, ""},        {&o, 2, 4, -1, "11.0000"}, {&o, 2, 5, -1, "13.0000"},
           {&o, 2, 6, -1, "10.0000"},  {&o, 2, 7, -1, ""},        {&o, 2, 19, -1, "20.0000"},
           {&o, 2, 18, -1, "300"},     {&o, 2, 11, -1, ""},       {&o, 2, 30, -1, "12.12.98"},
           {&r, 2, 21, -1, ""},        {&r, 2, 24, -1, ""},       {&r, 2, 31, -1, ""},
       }) {
    EXPECT_EQ(c.tick->asString(static_cast<int>(c.hapl), c.column, c.format), c.expected)
        << "column " << c.column << " format " << c.format;
  }
}

TEST_F(DisplayTest, TickSuffixAndIssuerCarriedInSlots) {
  // The -(code + 1) form again: -3 stands for issuer 2 and -2 for suffix code 1. The venue passed
  // to asString decides which of the two is shown, if either.
  Tick suffix{14, 12, 98, 0, 0, 10, 1.0f, -3.0f, 1.0f, -2.0f, 1.0f};  // bid carries code 1, quantity issuer 2
  TickClass tick(suffix);
  EXPECT_EQ(tick.asString(2, 9, -1), "b");
  EXPECT_EQ(tick.asString(41, 9, -1), "UBS");
  EXPECT_EQ(tick.asString(3, 9, -1), "");
}

TEST(DateTimeHelpers, FixedWidthTexts) {
  struct FloatCase {
    void (*function)(char*, float);
    float value;
    const char* expected;
  };
  // Dates are day.month numbers, so 1.1 means day 1, month 10. Negative and NaN inputs give zeros,
  // and huge ones are capped: 99:36:47 fits a limit of 2147483647, whose last four digits are 3647
  // and whose hours are held at 99.
  for (const FloatCase& c : std::vector<FloatCase>{
           {floatDate2Str, 24.12f, "24.12"},
           {floatDate2Str, 0, "00.00"},
           {floatDate2Str, -1, "00.00"},
           {floatDate2Str, 1.1f, "01.10"},
           {floatDate2Str, 1e30f, "99.99"},
           {floatTime2Str, 173045, "17:30:45"},
           {floatTime2Str, 5, "00:00:05"},
           {floatTime2Str, -1, "00:00:00"},
           {floatTime2Str, std::nanf(""), "00:00:00"},
           {floatTime2Str, 1e30f, "99:36:47"},
       }) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    c.function(buffer, c.value);
    EXPECT_STREQ(buffer, c.expected) << c.value;
    // The '#' behind the terminator must survive, which shows that the helper wrote no byte too
    // many.
    EXPECT_EQ(buffer[std::strlen(c.expected) + 1], '#');
  }
  struct IntCase {
    void (*function)(char*, short);
    short value;
    const char* expected;
  };
  // Packed 16-bit values. Time has 5 bits of hours, 6 of minutes and 5 of two-second units: 0x8A6F
  // is 17, 19 and 15, hence 17:19:30. Date has 7 bits of years since 1980, 4 of month and 5 of
  // day. Values with the top bit set are negative shorts and must be read as unsigned. Fields are
  // not range checked, so 0xFFFF gives 31:63:62, but date 0 prints zeros instead of 1980.
  for (const IntCase& c : std::vector<IntCase>{
           {intTime2Str, static_cast<short>(0x8A6F), "17:19:30"},
           {intTime2Str, 0, "00:00:00"},
           {intTime2Str, static_cast<short>(0xFFFF), "31:63:62"},
           {intDate2Str, 0, "00.00.0000"},
           {intDate2Str, static_cast<short>((18 << 9) | (12 << 5) | 24), "24.12.1998"},
           {intDate2Str, static_cast<short>(0xFFFF), "31.15.2107"},
       }) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    c.function(buffer, c.value);
    EXPECT_STREQ(buffer, c.expected) << c.value;
  }
  // A null buffer must be ignored; nothing is asserted, as a write through it would crash the
  // test.
  floatDate2Str(nullptr, 1.0f);
  intTime2Str(nullptr, 1);
}

}  // namespace

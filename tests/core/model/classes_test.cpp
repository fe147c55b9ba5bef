// Wrapper classes: construction, assignment rules, comparison, tick
// conversion, news records, TKR2EK.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "quotes.h"
#include "zor/zorstd.h"

namespace {

class ClassesTest : public ::testing::Test {
 protected:
  // The tick tests expect 15 December 1998 as today, so the clock is fixed for each test and
  // released afterwards.
  void SetUp() override { zor::pinClock(1998, 12, 15, 10, 0, 0); }
  void TearDown() override { zor::unpinClock(); }
};

TEST_F(ClassesTest, KeyConstructorAndNullGiveEmptyQuotes) {
  KursClass fromKeys(2, 7, 108, 150);
  const Kurs* k = fromKeys.kurs();
  // The unary plus hands the macro a temporary value instead of a reference to the field, which a
  // packed member could not bind to.
  EXPECT_EQ(+k->hapl, 2);
  EXPECT_EQ(+k->strike, 150);
  EXPECT_EQ(+k->flags, 0u);
  EXPECT_EQ(+k->auxValue, -1);
  for (int i = 0; i < kursValueCount; ++i) EXPECT_EQ(+k->values[i], -1.0f);

  KursClass fromNull(static_cast<const Kurs*>(nullptr));
  EXPECT_EQ(+fromNull.kurs()->hapl, -1);
  EXPECT_EQ(+fromNull.kurs()->securityNumber, -1);
  EXPECT_EQ(+fromNull.kurs()->strike, -1);
  // A null KursClass pointer must lead to the same empty quote as a null Kurs pointer.
  EXPECT_TRUE(fromNull == KursClass(static_cast<const KursClass*>(nullptr)));
}

TEST_F(ClassesTest, LastPriceFromBidAndAskOnlyWhereTheVenueHasNoLast) {
  struct Case {
    long hapl;
    float last, bid, ask, expected;
  };
  // A missing last price becomes the middle of bid and ask: (10 + 10.5) / 2 = 10.25 for venue 5. A
  // last of 0 counts as missing too, but a real 9.0 is kept. Without an ask nothing is derived,
  // and venue 2 keeps its -1.
  for (auto c : {Case{5, -1, 10.0f, 10.5f, 10.25f}, Case{2, -1, 10.0f, 10.5f, -1}, Case{5, -1, 10.0f, -1, -1},
                 Case{5, 0, 10.0f, 11.0f, 10.5f}, Case{5, 9.0f, 10.0f, 11.0f, 9.0f},
                 Case{119, -1, 1.0f, 2.0f, 1.5f}}) {
    Kurs source = makeKurs(c.hapl, {{kvLast, c.last}, {kvBid, c.bid}, {kvAsk, c.ask}});
    KursClass assigned(1, 1, 0, 0);
    assigned = &source;
    // The rule has to hold on both ways in, assignment from a pointer and construction from a
    // record.
    EXPECT_EQ(+assigned.kurs()->values[kvLast], c.expected) << c.hapl << " " << c.last;
    EXPECT_EQ(+KursClass(source).kurs()->values[kvLast], c.expected);
  }
  // NaN does not count as a missing last price: bid 1 and ask 2 would give 1.5, yet NaN must
  // survive.
  Kurs nan = makeKurs(5, {{kvLast, std::nanf("")}, {kvBid, 1.0f}, {kvAsk, 2.0f}});
  EXPECT_TRUE(std::isnan(KursClass(nan).kurs()->values[kvLast]));
}

TEST_F(ClassesTest, NullAssignmentChangesNothing) {
  KursClass quote(makeKurs(2, {{kvLast, 12.5f}}));
  KursClass before(quote);
  // Assigning null differs from constructing with null: construction gives an empty quote,
  // assignment keeps the old one.
  quote = static_cast<const Kurs*>(nullptr);
  quote = static_cast<const KursClass*>(nullptr);
  EXPECT_TRUE(quote == before);

  TickClass tick;
  Tick original = *tick.tick();
  tick = static_cast<const Kurs*>(nullptr);
  tick = static_cast<const Tick*>(nullptr);
  EXPECT_EQ(std::memcmp(tick.tick(), &original, sizeof original), 0);
}

TEST_F(ClassesTest, ComparisonIgnoresTradingDayButNotFlags) {
  Kurs a = makeKurs(2, {{kvLast, 1.0f}});
  Kurs b = a;
  // Only the trading day differs at this point, so the two quotes must still be equal.
  b.month = 7;
  b.day = 3;
  EXPECT_TRUE(KursClass(a) == b);
  EXPECT_FALSE(KursClass(a) != &b);
  b.flags = 2;
  EXPECT_TRUE(KursClass(a) != b);
  EXPECT_FALSE(KursClass(a) == static_cast<const Kurs*>(nullptr));
  Kurs c = a;
  // A slot other than the last price is changed to show that the comparison looks further into the
  // values.
  c.values[20] = 3.0f;
  EXPECT_FALSE(KursClass(a) == KursClass(c));
}

TEST_F(ClassesTest, StammAssignmentKeepsOnlyValidMasterData) {
  Stamm valid = makeStamm(3, 555, "SYM", "Name AG");
  Stamm noNumber = makeStamm(3, 0, "SYM", "Name AG");
  Stamm noGroup = makeStamm(-1, 555, "SYM", "Name AG");

  StammClass fromValid(valid);
  EXPECT_EQ(std::memcmp(fromValid.stamm(), &valid, sizeof valid), 0);
  // A security number of 0, a group of -1 and a null pointer each clear the target instead of
  // leaving the old data in place. The cleared number is 0, whereas a default or null construction
  // gives -1.
  for (const Stamm* bad : std::initializer_list<const Stamm*>{&noNumber, &noGroup, nullptr}) {
    StammClass target(valid);
    target = bad;
    EXPECT_EQ(+target.stamm()->stammId, -1);
    EXPECT_EQ(+target.stamm()->securityNumber, 0);
    EXPECT_STREQ(target.stamm()->symbol, "");
    EXPECT_STREQ(target.stamm()->name, "");
  }
  EXPECT_EQ(+StammClass().stamm()->securityNumber, -1);
  EXPECT_EQ(+StammClass(static_cast<const Stamm*>(nullptr)).stamm()->securityNumber, -1);

  // Between objects only the group is checked.
  StammClass numberless(valid);
  // The same number 0 that empties the target when assigned from a Stamm pointer is copied here,
  // because group 3 is valid.
  numberless.stamm()->securityNumber = 0;
  StammClass copy(valid);
  copy = numberless;
  EXPECT_EQ(+copy.stamm()->stammId, 3);
  EXPECT_EQ(+copy.stamm()->securityNumber, 0);
}

TEST_F(ClassesTest, KursStammClassPartsFollowTheirOwnRules) {
  // The quote has bid and ask but no last price, so the expected 10.25 shows that the middle price
  // rule also runs when the quote arrives inside an ExtKurs.
  ExtKurs ext{makeKurs(5, {{kvBid, 10.0f}, {kvAsk, 10.5f}}), makeStamm(1, 123456, "ABC", "Firma")};
  KursStammClass combined(&ext);
  EXPECT_EQ(+combined.kurs()->values[kvLast], 10.25f);
  EXPECT_STREQ(combined.stamm()->symbol, "ABC");

  KursStammClass empty(static_cast<const ExtKurs*>(nullptr));
  EXPECT_EQ(+empty.kurs()->hapl, -1);
  EXPECT_EQ(+empty.stamm()->stammId, -1);

  KursStammClass copy(&combined);
  EXPECT_TRUE(copy == combined);
  // Assigning a plain quote replaces the quote half only; the symbol stays.
  copy = makeKurs(2, {{kvLast, 1.0f}});
  EXPECT_EQ(+copy.kurs()->hapl, 2);
  EXPECT_STREQ(copy.stamm()->symbol, "ABC");
  // Null changes nothing here, even for a Stamm pointer, although the same assignment to a plain
  // StammClass clears it.
  copy = static_cast<const Stamm*>(nullptr);
  copy = static_cast<const ExtKurs*>(nullptr);
  copy = static_cast<const KursStammClass*>(nullptr);
  EXPECT_STREQ(copy.stamm()->symbol, "ABC");
  // Master data without a security number does clear its half, while the quote of venue 2 remains.
  copy = makeStamm(1, 0, "X", "Y");
  EXPECT_EQ(+copy.stamm()->stammId, -1);
  EXPECT_EQ(+copy.kurs()->hapl, 2);
}

TEST_F(ClassesTest, TickFromQuoteTakesTodayAndTheTradeTime) {
  // The trade time is a number read as hhmmss: 93005 is 9:30:05.
  KursClass quote(makeKurs(2, {{kvTime, 93005},
                               {kvLast, 12.5f},
                               {kvLastQuantity, 100},
                               {kvVolume, 5000},
                               {kvBid, 12.4f},
                               {kvAsk, 12.6f}}));
  TickClass tick(quote);
  const Tick* t = tick.tick();
  EXPECT_EQ(+t->hour, 9);
  EXPECT_EQ(+t->minute, 30);
  EXPECT_EQ(+t->second, 5);
  // The date comes from the pinned clock, with the year in two digits.
  EXPECT_EQ(+t->day, 15);
  EXPECT_EQ(+t->month, 12);
  EXPECT_EQ(+t->year, 98);
  EXPECT_EQ(+t->price, 12.5f);
  EXPECT_EQ(+t->quantity, 100.0f);
  EXPECT_EQ(+t->volume, 5000.0f);
  EXPECT_EQ(+t->bid, 12.4f);
  EXPECT_EQ(+t->ask, 12.6f);

  TickClass untimed(makeKurs(2, {{kvLast, 1.0f}}));  // no trade time: midnight, not 255 seconds
  EXPECT_EQ(untimed.asString(2, 8, -1), "00:00:00");
  TickClass fromNull(static_cast<const Kurs*>(nullptr));
  for (int column = 0; column <= 29; ++column) {
    if (column == 8) continue;  // its time, always shown
    EXPECT_EQ(fromNull.asString(2, column, -1), "") << column;
  }
}

TEST_F(ClassesTest, NewsRecordsAreCopiedAndTheirTextsEndInsideTheirFields) {
  Page page;
  // No field holds a NUL after this fill, so a strlen of 255 shows that the wrapper itself ended
  // each text. The reserved bytes must come through unchanged.
  std::memset(&page, 'x', sizeof page);
  page.pageNo = 9001;
  PageClass wrapped(&page);
  EXPECT_EQ(wrapped.pageNo(), 9001);
  EXPECT_EQ(std::strlen(wrapped.title()), 255u);
  EXPECT_EQ(std::strlen(wrapped.text()), 255u);
  EXPECT_EQ(+std::memcmp(wrapped.page()->reserved, page.reserved, 4), 0);

  PageClass empty;
  EXPECT_EQ(empty.pageNo(), 0);
  EXPECT_STREQ(empty.title(), "");
  empty = static_cast<const Page*>(nullptr);
  EXPECT_EQ(empty.pageNo(), 0);

  HeadLine line;
  std::memset(&line, 0, sizeof line);
  line.pageNo = 9002;
  line.reservedB = -1;
  std::strcpy(line.title, "Kurse steigen");
  HeadLineClass headLine(&line);
  EXPECT_EQ(headLine.pageNo(), 9002);
  EXPECT_STREQ(headLine.title(), "Kurse steigen");
  EXPECT_EQ(+headLine.headLine()->reservedB, -1);
  EXPECT_EQ(HeadLineClass(nullptr).pageNo(), 0);
}

TEST_F(ClassesTest, Tkr2ekConvertsTheServerRecord) {
  TKR tkr;
  std::memset(&tkr, 0, sizeof tkr);
  tkr.stammId = 26;
  tkr.hapl = 60000;  // unsigned 16 bits widen without sign
  tkr.securityNumber = 846900;
  tkr.expiryCode = 108;
  tkr.strike = 150;
  tkr.month = 12;
  tkr.day = 14;
  std::memcpy(tkr.symbol, "ABCDEFGHI", 9);  // no NUL: copied as 9 bytes
  for (int i = 0; i < kursValueCount; ++i) tkr.values[i] = static_cast<float>(i);
  tkr.values[kvPrevDate] = 24.12f;
  std::memset(tkr.name, 'N', sizeof tkr.name);  // no NUL: cut to 40 characters

  ExtKurs ext;
  // The fill pattern makes a field that the conversion forgets to write stand out, where zeros
  // could pass for a result.
  std::memset(&ext, 0x55, sizeof ext);
  TKR2EK(&tkr, &ext);
  EXPECT_EQ(+ext.kurs.hapl, 60000);
  EXPECT_EQ(+ext.kurs.securityNumber, 846900);
  EXPECT_EQ(+ext.kurs.expiryCode, 108);
  EXPECT_EQ(+ext.kurs.strike, 150);
  // The test puts neither this 1 nor the auxValue of -1 into the matching input; the conversion
  // supplies both.
  EXPECT_EQ(+ext.kurs.flags, 1u);
  EXPECT_EQ(+ext.kurs.month, 12);
  EXPECT_EQ(+ext.kurs.day, 14);
  EXPECT_EQ(+ext.kurs.auxValue, -1);
  EXPECT_EQ(+ext.kurs.values[7], 7.0f);
  // The date gains 0.005 in the conversion, from 24.12 to 24.125, and column 3 still shows 24.12
  // below. The display test expects 0.005 alone to show as empty.
  EXPECT_FLOAT_EQ(+ext.kurs.values[kvPrevDate], 24.125f);
  EXPECT_EQ(+ext.stamm.stammId, 26);
  EXPECT_EQ(+ext.stamm.securityNumber, 846900);
  EXPECT_EQ(+std::memcmp(ext.stamm.symbol, "ABCDEFGHI", 9), 0);
  EXPECT_EQ(+std::strlen(ext.stamm.name), 40u);

  KursClass quote(&ext.kurs);
  EXPECT_EQ(quote.asString(3, -1), "24.12");
  // A null on either side must simply return; nothing is compared, so the test passes if the calls
  // do not crash.
  TKR2EK(nullptr, &ext);
  TKR2EK(&tkr, nullptr);
}

}  // namespace

// Day roll-over of a stored quote (KursClass::reorg).
#include <gtest/gtest.h>

#include "quotes.h"
#include "zor/zorstd.h"

namespace {

// A quote of Friday 6 March 1998 with a full trading day.
Kurs fridayQuote(long hapl, long expiryCode) {
  // Last price 102 and settlement 101.5 differ, so the tests below can tell which of the two
  // became the previous close.
  Kurs kurs = makeKurs(hapl,
                       {{kvOpen, 100},
                        {kvHigh, 103},
                        {kvLow, 99},
                        {kvLast, 102},
                        {kvTime, 173000},
                        {kvLastSuffix, 3},
                        {kvVolume, 600},
                        {kvBid, 101},
                        {kvAsk, 103},
                        {kvExpiryStandIn, 5},
                        {kvOpenInterest, 70},
                        {kvSettlement, 101.5f}},
                       expiryCode);
  kurs.day = 6;
  kurs.month = 3;
  return kurs;
}

TEST(Reorg, NothingOnWeekendsUnknownOrSameDay) {
  KursClass quote(fridayQuote(2, 0));
  // 7 and 8 March 1998 are a Saturday and a Sunday, and 6 March is the quote's own day. In all
  // three cases reorg answers 0 and leaves the record as it was.
  EXPECT_EQ(quote.reorg(IDate(1998, 3, 7)), 0);
  EXPECT_EQ(quote.reorg(IDate(1998, 3, 8)), 0);
  EXPECT_EQ(quote.reorg(IDate(1998, 3, 6)), 0);
  EXPECT_TRUE(quote == fridayQuote(2, 0));
  Kurs unknownDay = fridayQuote(2, 0);
  // Day 0 marks an undated quote. It does not roll even on Monday 9 March, when a dated one does.
  unknownDay.day = 0;
  EXPECT_EQ(KursClass(unknownDay).reorg(IDate(1998, 3, 9)), 0);
}

TEST(Reorg, MondayMovesTheDayIntoThePreviousCloseColumns) {
  KursClass quote(fridayQuote(2, 0));
  EXPECT_EQ(quote.reorg(IDate(1998, 3, 9)), 1);
  const Kurs* k = quote.kurs();
  EXPECT_EQ(+k->values[kvPrevClose], 102.0f);
  EXPECT_EQ(+k->values[kvPrevVolume], 600.0f);
  // The previous date is one float, day plus month / 100: 6 + 3 / 100 = 6.03, shown as "06.03" by
  // column 3.
  EXPECT_FLOAT_EQ(+k->values[kvPrevDate], 6.03f);
  EXPECT_EQ(+k->values[kvPrevSuffix], 3.0f);
  EXPECT_EQ(+k->values[kvOpenInterest], -1.0f);  // no expiry: open interest cleared
  // The day's own values fall back to -1, the mark for unset. Index 18 is not in this list.
  for (int index : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20}) {
    EXPECT_EQ(+k->values[index], -1.0f) << index;
  }
  EXPECT_EQ(+k->day, 0);
  EXPECT_EQ(+k->month, 0);
  EXPECT_EQ(quote.asString(3, -1), "06.03");
}

TEST(Reorg, OptionsCloseOnSettlementAndSomeVenuesKeepValues) {
  // With expiry code 108 the settlement 101.5 becomes the previous close instead of the last price
  // 102, and the open interest stays at 70.
  KursClass option(fridayQuote(2, 108));
  option.reorg(IDate(1998, 3, 9));
  EXPECT_EQ(+option.kurs()->values[kvPrevClose], 101.5f);
  EXPECT_EQ(+option.kurs()->values[kvOpenInterest], 70.0f);

  KursClass keepsLast(fridayQuote(42, 0));
  keepsLast.reorg(IDate(1998, 3, 9));
  EXPECT_EQ(+keepsLast.kurs()->values[kvLast], 102.0f);

  KursClass keepsStandIn(fridayQuote(20, 0));
  keepsStandIn.reorg(IDate(1998, 3, 9));
  EXPECT_EQ(+keepsStandIn.kurs()->values[kvExpiryStandIn], 5.0f);
}

TEST(Reorg, NothingFoundLeavesThePreviousCloseColumns) {
  // Without any price of the day there is no close to move. The roll-over still answers 1, but 50
  // and 5.03 must not be overwritten with -1.
  Kurs kurs = makeKurs(2, {{kvPrevClose, 50}, {kvPrevDate, 5.03f}});
  kurs.day = 6;
  kurs.month = 3;
  KursClass quote(kurs);
  EXPECT_EQ(quote.reorg(IDate(1998, 3, 9)), 1);
  EXPECT_EQ(+quote.kurs()->values[kvPrevClose], 50.0f);
  EXPECT_FLOAT_EQ(+quote.kurs()->values[kvPrevDate], 5.03f);
}

}  // namespace

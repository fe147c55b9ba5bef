// Merging stored quotes with newer ones (KursClass, StammClass and
// KursStammClass << and <<=), and the merge feeding the day roll-over.
#include <gtest/gtest.h>

#include "quotes.h"
#include "zor/zorstd.h"

namespace {

// Today is Monday 9 March 1998; the stored quote belongs to Friday 6 March.
class MergeTest : public ::testing::Test {
 protected:
  // A merge that changes something stamps the quote with today's date, so the expectations of day
  // 9 hold only while the clock is pinned.
  void SetUp() override { zor::pinClock(1998, 3, 9, 11, 0, 0); }
  void TearDown() override { zor::unpinClock(); }

  // Each call builds a fresh record, so it also serves as the untouched reference to compare with.
  // Flag 8 lies outside the bits 1, 2 and 4 that control open, high and low, which lets the tests
  // see it being carried over. Values not listed are -1, meaning unset.
  static Kurs stored() {
    Kurs kurs = makeKurs(2, {{kvOpen, 100},
                             {kvHigh, 101},
                             {kvLow, 99},
                             {kvLast, 100},
                             {kvTime, 100000},
                             {kvVolume, 500},
                             {kvOpenInterest, 70}});
    kurs.month = 3;
    kurs.day = 6;
    kurs.flags = 8;
    kurs.auxValue = 17;
    return kurs;
  }

  // An update carrying only the given values, dated 2 January.
  static Kurs update(std::initializer_list<std::pair<int, float>> values, std::uint32_t flags = 0,
                     long hapl = 2) {
    // The date differs from both the stored one and today's, so the day of a merged quote tells
    // its origin: 2 is the update, 6 the stored quote and 9 the clock.
    Kurs kurs = makeKurs(hapl, values);
    kurs.month = 1;
    kurs.day = 2;
    kurs.flags = flags;
    return kurs;
  }
};

TEST_F(MergeTest, HigherHighLowerLowAndFirstOpenAreKeptWithFlagsClear) {
  KursClass old(stored());
  // The update brings no high of its own. Its last of 102 exceeds the stored high of 101 and so
  // becomes the high, but it is not below 99, so the low stays.
  KursClass merged = old << update({{kvLast, 102}, {kvVolume, 600}, {kvTime, 110000}});
  const Kurs* k = merged.kurs();
  EXPECT_EQ(+k->values[kvHigh], 102.0f);  // the new last is the new high
  EXPECT_EQ(+k->values[kvLow], 99.0f);
  EXPECT_EQ(+k->values[kvOpen], 100.0f);
  EXPECT_EQ(+k->values[kvLast], 102.0f);
  EXPECT_EQ(+k->values[kvVolume], 600.0f);
  EXPECT_EQ(+k->values[kvTime], 110000.0f);
  EXPECT_EQ(+k->values[kvOpenInterest], 70.0f);  // unset in the update: taken from the stored quote
  EXPECT_EQ(+k->month, 3);
  // Last and volume moved, so the date is today's and not the update's 2 January.
  EXPECT_EQ(+k->day, 9);
  EXPECT_EQ(+k->flags, 8u);
  // The update's auxValue is -1, which counts as unset, so the stored 17 remains.
  EXPECT_EQ(+k->auxValue, 17);
  EXPECT_TRUE(old == stored());  // << leaves the stored quote alone
}

// Bit 1 belongs to the open, 2 to the high and 4 to the low. Without its bit, a high can only
// rise, a low can only fall and the open stays. Flags 5 set the bits for open and low but not for
// high, so the newer high of 98 loses against 101.
TEST_F(MergeTest, ASetFlagLetsTheNewerValueWin) {
  struct Case {
    int index;
    float newer;
    std::uint32_t flags;
    float expected;
  };
  for (auto c : {Case{kvHigh, 98, 0, 101}, Case{kvHigh, 98, 2, 98}, Case{kvHigh, 103, 0, 103},
                 Case{kvLow, 99.5f, 0, 99}, Case{kvLow, 99.5f, 4, 99.5f}, Case{kvLow, 98, 0, 98},
                 Case{kvOpen, 100.5f, 0, 100}, Case{kvOpen, 100.5f, 1, 100.5f}, Case{kvHigh, 98, 5, 101}}) {
    // The last of 100 equals the stored one and lies between low and high, so it cannot move
    // either and the result depends on the tested value alone.
    KursClass merged = KursClass(stored()) << update({{kvLast, 100}, {c.index, c.newer}}, c.flags);
    EXPECT_EQ(+merged.kurs()->values[c.index], c.expected) << c.index << " flags " << c.flags;
    // Flags are combined, not replaced: 5 merged with the stored 8 gives 13.
    EXPECT_EQ(+merged.kurs()->flags, c.flags | 8u);
  }
}

TEST_F(MergeTest, LastIsDerivedFromBidAndAskWhereTheVenueHasNoLast) {
  Kurs old = makeKurs(5, {{kvBid, 9.5f}, {kvAsk, 10.5f}, {kvLast, 10}});
  old.month = 3;
  old.day = 6;
  // The missing ask comes from the stored quote before the last is computed: (10.0 + 10.5) / 2 =
  // 10.25.
  KursClass merged = KursClass(old) << update({{kvBid, 10.0f}}, 0, 5);
  EXPECT_EQ(+merged.kurs()->values[kvLast], 10.25f);
  EXPECT_EQ(+merged.kurs()->values[kvBid], 10.0f);
  EXPECT_EQ(+merged.kurs()->values[kvAsk], 10.5f);
  EXPECT_EQ(+merged.kurs()->day, 9);  // changed

  Kurs onlyBid = makeKurs(5);
  // With only one side known, that side becomes the last.
  EXPECT_EQ(+(KursClass(onlyBid) << update({{kvBid, 8}}, 0, 5)).kurs()->values[kvLast], 8.0f);
  // A venue with its own last price keeps the stored last.
  Kurs ownLast = makeKurs(2, {{kvAsk, 10.5f}, {kvLast, 10}});
  // Venue 2 has the same bid and ask after the merge, but its last stays 10 instead of becoming
  // 10.25.
  EXPECT_EQ(+(KursClass(ownLast) << update({{kvBid, 10.0f}})).kurs()->values[kvLast], 10.0f);
}

TEST_F(MergeTest, NothingMovedKeepsTheTradingDayAndTheOldTradeTime) {
  // A repeated quote is not a change: the result takes the date of the update, neither today's nor
  // the stored one, and the later time is dropped because no trade goes with it.
  Kurs same = stored();
  same.month = 1;
  same.day = 2;
  same.values[kvTime] = 120000;  // a later time, but neither last nor volume moved
  KursClass merged = KursClass(stored()) << same;
  EXPECT_EQ(+merged.kurs()->values[kvTime], 100000.0f);
  EXPECT_EQ(+merged.kurs()->month, 1);
  EXPECT_EQ(+merged.kurs()->day, 2);

  // An update with every value at -1 must leave all stored values as they were.
  KursClass empty = KursClass(stored()) << update({});
  EXPECT_EQ(+empty.kurs()->day, 2);
  for (int i = 0; i < kursValueCount; ++i) EXPECT_EQ(+empty.kurs()->values[i], +stored().values[i]) << i;

  // A higher volume alone counts as a trade: the new time is taken.
  KursClass traded = KursClass(stored()) << update({{kvVolume, 501}, {kvTime, 120000}});
  EXPECT_EQ(+traded.kurs()->values[kvTime], 120000.0f);
  EXPECT_EQ(+traded.kurs()->day, 9);
}

TEST_F(MergeTest, ZeroReplacesAndNegativeKeepsTheStoredValue) {
  // Zero is a real value and replaces 70, while a negative one means not supplied. The bid
  // quantity therefore ends as the stored -1 and not as -2. The changed open interest alone is
  // enough to set today's date.
  KursClass merged = KursClass(stored()) << update({{kvOpenInterest, 0}, {kvBidQuantity, -2}});
  EXPECT_EQ(+merged.kurs()->values[kvOpenInterest], 0.0f);
  EXPECT_EQ(+merged.kurs()->values[kvBidQuantity], -1.0f);
  EXPECT_EQ(+merged.kurs()->day, 9);

  Kurs withAux = update({});
  withAux.auxValue = 5;
  EXPECT_EQ(+(KursClass(stored()) << withAux).kurs()->auxValue, 5);
}

TEST_F(MergeTest, AllArgumentFormsAgreeAndShiftAssignStores) {
  const Kurs newer = update({{kvLast, 102}, {kvVolume, 600}});
  // The pointer form supplies the reference result, and the other argument forms must equal it.
  const KursClass expected = KursClass(stored()) << &newer;
  KursClass newerClass(newer);
  EXPECT_TRUE((KursClass(stored()) << newer) == expected);
  EXPECT_TRUE((KursClass(stored()) << newerClass) == expected);
  EXPECT_TRUE((KursClass(stored()) << &newerClass) == expected);

  KursClass target(stored());
  target <<= newer;
  EXPECT_TRUE(target == expected);
  EXPECT_EQ(+target.kurs()->day, 9);
  // The unary plus turns each lambda into a plain function pointer. Without it the three would
  // have different types and the list could not be deduced.
  for (auto* form :
       {+[](KursClass&q, const Kurs&n) { q <<= &n; }, +[](KursClass&q, const Kurs&n) { q <<= KursClass(n); },
        +[](KursClass&q, const Kurs&n) {
          KursClass c(n);
          q <<= &c;
        }}) {
    // Each form needs a fresh target, otherwise the later ones would merge into an already merged
    // quote.
    KursClass q(stored());
    form(q, newer);
    EXPECT_TRUE(q == expected);
  }
}

TEST_F(MergeTest, NullQuoteKeepsTheValuesButNotTheKey) {
  // The cast selects the overload, since a bare nullptr would fit both pointer types. A null quote
  // resets venue and security number to -1, so the result no longer identifies a security even
  // though its values survive.
  KursClass merged = KursClass(stored()) << static_cast<const Kurs*>(nullptr);
  EXPECT_EQ(+merged.kurs()->hapl, -1);
  EXPECT_EQ(+merged.kurs()->securityNumber, -1);
  EXPECT_EQ(+merged.kurs()->values[kvLast], 100.0f);
  EXPECT_EQ(+merged.kurs()->auxValue, 17);
  KursClass alsoNull = KursClass(stored()) << static_cast<const KursClass*>(nullptr);
  EXPECT_TRUE(alsoNull == merged);
}

// Master data is not merged field by field: the newer record replaces the whole stored one, even
// with another security number (777 for 123456). In asString, column 22 yields the symbol and 23
// the name.
TEST_F(MergeTest, NewerMasterDataReplacesTheStoredOne) {
  StammClass stored(makeStamm(3, 123456, "ABC", "Alpha"));
  StammClass replaced = stored << makeStamm(4, 777, "XYZ", "Zeta");
  EXPECT_EQ(replaced.asString(22, -1), "XYZ");
  EXPECT_EQ(stored.asString(22, -1), "ABC");
  EXPECT_EQ(+(stored << static_cast<const Stamm*>(nullptr)).stamm()->stammId, -1);
  // An invalid record is not refused but stored, leaving the object invalid until a valid one is
  // merged in.
  stored <<= makeStamm(-1, 123456, "BAD", "Invalid");
  EXPECT_FALSE(stored.isValid());
  StammClass other(makeStamm(5, 42, "NEW", "Neu"));
  stored <<= other;
  EXPECT_EQ(stored.asString(23, -1), "Neu");
}

TEST_F(MergeTest, CombinedMergeTakesMasterDataOnlyOfTheSameSecurity) {
  ExtKurs start{stored(), makeStamm(3, 123456, "OLD", "Alt")};
  KursStammClass quote(&start);

  // Security number 999 does not match 123456, so the master data is ignored, but the quote half
  // is merged all the same.
  ExtKurs mismatched{update({{kvLast, 102}}), makeStamm(3, 999, "OTHER", "Andere")};
  KursStammClass merged = quote << mismatched;
  EXPECT_EQ(merged.asString(22, -1), "OLD");
  EXPECT_EQ(+merged.kurs()->values[kvLast], 102.0f);
  EXPECT_EQ(+quote.kurs()->values[kvLast], 100.0f);  // << leaves the object alone

  ExtKurs matching{update({{kvVolume, 700}}), makeStamm(3, 123456, "NEW", "Neu")};
  quote <<= &matching;
  EXPECT_EQ(quote.asString(23, -1), "Neu");
  EXPECT_EQ(+quote.kurs()->values[kvVolume], 700.0f);

  // Invalid master data of the same security empties the stored one.
  ExtKurs invalid{update({}), makeStamm(-1, 123456, "", "")};
  KursStammClass emptied = quote << invalid;
  EXPECT_FALSE(emptied.isValid());
  // The name column shows the security number once there is no valid master data.
  EXPECT_EQ(emptied.asString(23, -1), "123456");

  // Unlike a null passed to KursClass, a null ExtKurs keeps the key as well. The casts compare
  // only the quote part, so the name is checked separately.
  KursStammClass unchanged = quote << static_cast<const ExtKurs*>(nullptr);
  EXPECT_TRUE(static_cast<KursClass&>(unchanged) == static_cast<KursClass&>(quote));
  EXPECT_EQ(unchanged.asString(23, -1), "Neu");
}

TEST_F(MergeTest, AMergedQuoteRollsOverOnTheNextTradingDayOnly) {
  KursClass quote(stored());
  quote <<= update({{kvLast, 103}, {kvVolume, 800}});
  // The calls that must do nothing come first, because a successful reorg() changes the quote.
  // Saturday is later than the quote's date but still returns 0 and leaves the roll-over to the
  // call for 10 March.
  EXPECT_EQ(quote.reorg(IDate::today()), 0);      // merged today: nothing to roll over
  EXPECT_EQ(quote.reorg(IDate(1998, 3, 14)), 0);  // Saturday
  EXPECT_EQ(quote.reorg(IDate(1998, 3, 10)), 1);
  EXPECT_EQ(+quote.kurs()->values[kvPrevClose], 103.0f);
  EXPECT_EQ(+quote.kurs()->values[kvPrevVolume], 800.0f);
  // The date is held as day + month / 100, so 9 March is 9.03. That has no exact float form, hence
  // the tolerant comparison.
  EXPECT_FLOAT_EQ(+quote.kurs()->values[kvPrevDate], 9.03f);
  // After moving to the previous close, the last is unset again.
  EXPECT_EQ(+quote.kurs()->values[kvLast], -1.0f);
}

}  // namespace

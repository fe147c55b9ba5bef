// Keyed quotes: WPKey parsing and order, WPKurs update rules and derived
// values, WPExtKurs master data, and the column texts against KursClass.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "quotes.h"
#include "zor/zorstd.h"

namespace {

// Pins the clock for each test and releases it afterwards, so no result depends on the day the
// tests run and no later test inherits the fixed time.
class WPKursTest : public ::testing::Test {
 protected:
  void SetUp() override { zor::pinClock(1998, 12, 15, 10, 0, 0); }
  void TearDown() override { zor::unpinClock(); }
};

TEST_F(WPKursTest, KeysAreReadFromSemicolonTexts) {
  struct Case {
    const char* text;
    WPKey expected;
    // The text expected on the error stream; empty when the key is read without complaint.
    const char* message;
  };
  // Fields are signed decimal numbers. Leading blanks and a plus sign are accepted, and reading
  // stops at the first other character, so "+12abc" is 12 and "x" is 0. Numbers beyond 32 bits are
  // clamped, as 2147483648 becomes INT32_MAX. A fifth field is ignored. With fewer than four
  // tokens the whole key is zero, not just the missing part: "1;2;3" does not leave 1, 2 and 3
  // behind.
  const Case cases[] = {
      {"2;123456;0;0", WPKey(2, 123456, 0, 0), ""},
      {"2;x;0;0", WPKey(2, 0, 0, 0), ""},
      {" -7;+12abc;108;150;99", WPKey(-7, 12, 108, 150), ""},
      {"99999999999999999999;-99999999999;2147483648;-2147483649",
       WPKey(INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN), ""},
      {";;;5", WPKey(0, 0, 0, 5), ""},                                // empty fields read as 0
      {";;;", WPKey(0, 0, 0, 0), "WPKey::WPKey: No more tokens.\n"},  // the last ';' only closes
      {"", WPKey(0, 0, 0, 0), "WPKey::WPKey: No more tokens.\n"},
      {"1;2;3", WPKey(0, 0, 0, 0), "WPKey::WPKey: No more tokens.\n"},
      {"1;2;3;", WPKey(0, 0, 0, 0), "WPKey::WPKey: No more tokens.\n"},
  };
  for (const Case& c : cases) {
    // The capture has to begin before the key is built, because the constructor itself writes the
    // message.
    testing::internal::CaptureStderr();
    WPKey key{IString(c.text)};
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.text;
    EXPECT_TRUE(key == c.expected) << c.text << " gave " << key.asString();
  }
}

TEST_F(WPKursTest, KeysCompareFieldByFieldAndShowAsText) {
  // The first field that differs decides: 1 is below 2, although 5 is above 1 in the second field.
  EXPECT_TRUE(WPKey(1, 5, 0, 0) < WPKey(2, 1, 0, 0));
  EXPECT_FALSE(WPKey(2, 1, 0, 0) < WPKey(2, 1, 0, 0));
  EXPECT_TRUE(WPKey(2, 1, 0, -5) < WPKey(2, 1, 0, 0));  // signed
  EXPECT_TRUE(WPKey(2, 1, 7, 0) < WPKey(2, 1, 8, 0));
  EXPECT_FALSE(WPKey(2, 1, 0, 1) == WPKey(2, 1, 0, 0));
  EXPECT_EQ(WPKey(2, 123456, 0, 0).asString(), "2,123456,0,0");
  EXPECT_EQ(WPKey(-1, INT32_MIN, 0, 0).asString(), "-1,-2147483648,0,0");

  // Security number 123456 comes from makeKurs, which is given only the venue, the expiry code and
  // the strike here.
  Kurs kurs = makeKurs(2, {}, 108, 150);
  EXPECT_TRUE(WPKey(kurs) == WPKey(2, 123456, 108, 150));
  KursClass fromKey(WPKey(2, 123456, 108, 150));
  EXPECT_TRUE(fromKey == kurs);
}

TEST_F(WPKursTest, WertRefusesIndicesOutsideTheValues) {
  WPKurs quote(WPKey(2, 1, 0, 0));
  // Index 20 is the last one accepted. For 21 the answer -1 equals that of an unset value, so only
  // the error text tells the two apart.
  quote.values[20] = 3.5f;
  EXPECT_EQ(quote.wert(20), 3.5f);
  testing::internal::CaptureStderr();
  EXPECT_EQ(quote.wert(21), -1.0f);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "WPKurs::wert: ungültiger Index 21.\n");
}

TEST_F(WPKursTest, UpdateRulesOfOpenHighAndLow) {
  // One row is one value index: the stored number, the incoming number, and the flags of the
  // incoming quote, which decide whether the stored number is protected.
  struct Case {
    const char* what;
    int index;
    float stored, incoming;
    std::uint32_t flags;
    float expected;
  };
  // Bits 1, 2 and 4 protect open, high and low. With its bit set, a high may only rise and a low
  // only fall, while an open stays once it is set; NaN is not the unset mark and so counts as set.
  // The unset cases differ: an incoming high of -1 clears the stored one, an incoming low of -1
  // does not. For the volume an incoming 0 counts as unset as well, so 500 stays.
  const Case cases[] = {
      {"unset incoming high clears the high", kvHigh, 101, -1, 0, -1},
      {"flag 2 keeps the higher high", kvHigh, 101, -1, 2, 101},
      {"flag 2 moves the high outwards", kvHigh, 101, 102, 2, 102},
      {"clear flag lets a lower high in", kvHigh, 101, 98, 0, 98},
      {"flag 4 keeps the lower low", kvLow, 99, 100, 4, 99},
      {"flag 4 moves the low outwards", kvLow, 99, 98, 4, 98},
      {"clear flag lets a higher low in", kvLow, 99, 100, 0, 100},
      {"unset incoming low changes nothing", kvLow, 99, -1, 0, 99},
      {"flag 1 keeps the stored open", kvOpen, 100, 101, 1, 100},
      {"clear flag replaces the open", kvOpen, 100, 101, 0, 101},
      {"flag 1 with no stored open takes it", kvOpen, -1, 101, 1, 101},
      {"flag 1 treats a NaN open as set", kvOpen, std::nanf(""), 101, 1, std::nanf("")},
      {"other values replaced when set", kvVolume, 500, 600, 7, 600},
      {"other values kept when unset", kvVolume, 500, 0, 0, 500},
  };
  for (const Case& c : cases) {
    WPKurs quote(WPKey(2, 1, 0, 0));
    quote.values[c.index] = c.stored;
    // The values not named here are unset, the last price among them, so no filling from the last
    // price disturbs the row.
    Kurs incoming = makeKurs(2, {{c.index, c.incoming}});
    incoming.flags = c.flags;
    quote.updateKurs(incoming);
    float got = quote.values[c.index];
    // NaN is not equal to itself, so an equality check would fail even on the right result.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(got)) << c.what;
    else
      EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST_F(WPKursTest, UpdateDerivesLastAndFillsOpenHighLow) {
  // On venue 5 the last price is derived from bid and ask. With the bid alone it is the bid, 10,
  // which then fills the unset open and high.
  WPKurs quote(WPKey(5, 1, 0, 0));
  quote.updateKurs(makeKurs(5, {{kvBid, 10}}));
  EXPECT_EQ(quote.values[kvLast], 10.0f);
  EXPECT_EQ(quote.values[kvOpen], 10.0f);
  EXPECT_EQ(quote.values[kvHigh], 10.0f);
  EXPECT_EQ(quote.values[kvLow], -1.0f);  // an unset low is not filled
  // The stored bid survives an update that carries only an ask, so the last price becomes (10 +
  // 11) / 2 = 10.5 and replaces the one derived before.
  quote.updateKurs(makeKurs(5, {{kvAsk, 11}}));
  EXPECT_EQ(quote.values[kvLast], 10.5f);
  // Bid 8 and the stored ask 11 would give 9.5, but the incoming 9 wins. It also pulls the
  // incoming low of 9.5 down to 9.
  quote.updateKurs(makeKurs(5, {{kvLast, 9}, {kvLow, 9.5f}, {kvBid, 8}}));
  EXPECT_EQ(quote.values[kvLast], 9.0f);  // an incoming last is never overwritten
  EXPECT_EQ(quote.values[kvLow], 9.0f);
  EXPECT_EQ(quote.values[kvHigh], 9.0f);  // the incoming high -1 cleared it, the last refilled it

  // Venue 2 derives nothing: the last price stays unset even with both bid and ask present.
  WPKurs ownLast(WPKey(2, 1, 0, 0));
  ownLast.updateKurs(makeKurs(2, {{kvBid, 10}, {kvAsk, 11}}));
  EXPECT_EQ(ownLast.values[kvLast], -1.0f);

  WPKurs filled(WPKey(2, 1, 0, 0));
  filled.values[kvLast] = 50;
  filled.setOpenHighLowFromLast();
  EXPECT_EQ(filled.values[kvOpen], 50.0f);
  EXPECT_EQ(filled.values[kvHigh], 50.0f);
  EXPECT_EQ(filled.values[kvLow], -1.0f);
}

TEST_F(WPKursTest, SetKursReplacesEveryValueAndResetClearsThem) {
  WPKurs quote(WPKey(5, 1, 0, 0));
  // updateKurs would keep this volume, because the incoming one is unset. setKurs copies the unset
  // value over it, then derives the last price as (10 + 10.5) / 2 = 10.25.
  quote.values[kvVolume] = 500;
  quote.setKurs(makeKurs(5, {{kvBid, 10}, {kvAsk, 10.5f}}));
  EXPECT_EQ(quote.values[kvVolume], -1.0f);
  EXPECT_EQ(quote.values[kvLast], 10.25f);
  EXPECT_EQ(quote.values[kvOpen], -1.0f);  // setKurs fills nothing else
  quote.resetKurs();
  for (int i = 0; i < kursValueCount; ++i) EXPECT_EQ(quote.values[i], -1.0f);
  // Resetting clears the values only; the quote still belongs to the same key.
  EXPECT_TRUE(quote.key == WPKey(5, 1, 0, 0));
}

TEST_F(WPKursTest, ExtKursTakesMasterDataOfItsOwnSecurityOnly) {
  WPExtKurs quote(WPKey(2, 123456, 0, 0));
  // Number 999 is not the key's 123456, so this master data is refused and the symbol column stays
  // empty.
  quote.setStamm(makeStamm(3, 999, "OTHER", "Andere"));
  EXPECT_EQ(quote.string(22, -1), "");
  Stamm unterminated = makeStamm(3, 123456, "", "");
  // Both arrays are filled to their last byte without a terminator. The column texts must
  // therefore stop at the array size, 8 and 40 characters, and not at a zero byte.
  std::memset(unterminated.symbol, 'S', sizeof unterminated.symbol);
  std::memset(unterminated.name, 'N', sizeof unterminated.name);
  ExtKurs ext{makeKurs(2, {{kvLast, 12.5f}}), unterminated};
  quote.setExtKurs(ext);
  EXPECT_EQ(quote.string(22, -1), "SSSSSSSS");
  EXPECT_EQ(quote.string(23, -1).length(), 40u);
  EXPECT_EQ(quote.string(7, -1), "12.50");

  ext.stamm = makeStamm(3, 123456, "ABC", "Alpha AG");
  // Only the volume is set. The last price 12.50 survives because the update rules apply to the
  // quote part, while the master data is replaced as a whole.
  ext.kurs = makeKurs(2, {{kvVolume, 100}});
  quote.updateExtKurs(ext);
  EXPECT_EQ(quote.string(23, -1), "Alpha AG");
  EXPECT_EQ(quote.string(7, -1), "12.50");
  // The cast selects construction from a plain WPKurs, which carries no master data; the copy in
  // the next check keeps it.
  EXPECT_EQ(WPExtKurs(static_cast<const WPKurs&>(quote)).string(22, -1), "");
  EXPECT_EQ(WPExtKurs(quote).string(22, -1), "ABC");
}

// Value columns read as the quote wrapper shows them; the key columns and the
// listed differences are the keyed quote's own.
TEST_F(WPKursTest, ColumnTextsFollowTheQuoteWrapper) {
  for (long hapl : {2L, 5L, 41L, 47L}) {
    Kurs kurs = makeKurs(hapl,
                         {{kvPrevClose, 10},
                          {kvPrevSuffix, 15 + 32},
                          {kvPrevVolume, 1234},
                          {kvPrevDate, 24.125f},
                          {kvOpen, 10.5f},
                          {kvHigh, 11.75f},
                          {kvLow, 9.875f},
                          {kvLast, 11.0625f},
                          {kvTime, 173045},
                          {kvLastSuffix, 2},
                          {kvVolume, 5000},
                          {kvBid, 11},
                          {kvAsk, 11.125f},
                          {kvExpiryStandIn, 108},
                          {kvStrikeStandIn, 160.7f},
                          {kvSettlement, 10.95f}},
                         108, 150);
    WPKurs keyed{WPKey(kurs)};
    keyed.setKurs(kurs);
    KursClass wrapper(kurs);
    for (int format : {-1, -2, -3, 0, 3}) {
      // The range starts at -1, which is no value index, so both classes must also agree on the
      // text for such a column.
      for (int column = -1; column <= 31; ++column) {
        // With other formats the keyed quote keeps the month as a number, "C 12/98", where the
        // wrapper writes "C Dec 98".
        if (column == 24 && format != -1 && format != -2 && format != -3) continue;  // month number vs name
        // In float arithmetic the order of multiplying and dividing can change the last digit, so
        // this column is checked on its own in the next test.
        if (column == 28) continue;  // the keyed quote multiplies before it divides
        EXPECT_EQ(keyed.string(column, format), wrapper.asString(column, format))
            << "venue " << hapl << " column " << column << " format " << format;
      }
    }
  }
}

TEST_F(WPKursTest, KeyColumnsUseOnlyTheKey) {
  WPKurs option(WPKey(2, 123456, 108, 150));
  EXPECT_EQ(option.string(24, -1), "C 12/98");
  EXPECT_EQ(option.string(24, -2), "C812");
  EXPECT_EQ(option.string(24, -3), "C Dec 98");
  EXPECT_EQ(option.string(24, 2), "C 12/98");  // the wrapper shows the month name here
  EXPECT_EQ(KursClass(WPKey(2, 123456, 108, 150)).asString(24, 2), "C Dec 98");
  // The letter depends on expiry code and strike together: 108 with a strike reads C, 228 with a
  // strike reads P, and 108 with strike 0 reads F.
  EXPECT_EQ(WPKurs(WPKey(2, 1, 228, 150)).string(24, -1), "P 12/98");
  EXPECT_EQ(WPKurs(WPKey(2, 1, 108, 0)).string(24, -1), "F 12/98");
  // On venue 44 the expiry code holds two characters: 0x41 is 'A' and 0x42 is 'B'.
  EXPECT_EQ(WPKurs(WPKey(44, 1, 0x4142, 0)).string(24, -1), "AB");
  EXPECT_EQ(option.string(25, -1), "150");
  EXPECT_EQ(option.string(21, -1), "123456");

  // No fallback to the stand-in values 16 and 17.
  WPKurs future(WPKey(2, 1, 0, 0));
  // KursClass may fall back to these two values. The keyed quote shows empty texts as long as
  // expiry and strike in its key are 0, and a negative strike shows nothing either.
  future.values[kvExpiryStandIn] = 108;
  future.values[kvStrikeStandIn] = 160;
  EXPECT_EQ(future.string(24, -1), "");
  EXPECT_EQ(future.string(25, -1), "");
  EXPECT_EQ(future.string(16, -1), "");
  EXPECT_EQ(WPKurs(WPKey(2, 1, 0, -4)).string(25, -1), "");

  WPKurs change(WPKey(2, 1, 0, 0));
  // Column 28 is the change in percent, (11 - 10) / 10 = 10 %, and column 29 the plain difference.
  change.values[kvPrevClose] = 10;
  change.values[kvLast] = 11;
  EXPECT_EQ(change.string(28, -1), "10.00 %");
  EXPECT_EQ(change.string(29, -1), "1.00");
}

}  // namespace

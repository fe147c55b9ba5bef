// QuoteStore: stock lists, merging, held updates, roll-over, observers.
#include "stores/quote_store.h"

#include <gtest/gtest.h>

#include <thread>

#include "desk_samples.h"
#include "zor/clock.h"

namespace {

// Exercises a QuoteStore through stock lists, merged updates and its observers. The fixture pins
// the clock and makes a new store for each test; a test then loads a list, merges updates and
// reads rows back by venue and row, with rows counted from 1. Updates merged before their list has
// arrived are held if expectVenue named the venue, and loadStockList applies or drops them. The
// observer only records its calls, so a test can compare what was reported and how often.
struct RecordingObserver : QuoteStoreObserver {
  std::vector<std::pair<long, long>> changed, counts;
  void quoteChanged(long hapl, long row) override { changed.emplace_back(hapl, row); }
  void rowsChanged(long hapl, long rows) override { counts.emplace_back(hapl, rows); }
};

class QuoteStoreTest : public ::testing::Test {
 protected:
  // The clock is pinned before the store is made, so no date it may take then is the real one. The
  // third entry belongs to venue 2 on purpose: loading the list for venue 1 must skip it.
  void SetUp() override {
    zor::pinClock(1998, 12, 15, 10, 0, 0);  // a Tuesday
    store = std::make_unique<QuoteStore>();
    list = {stockEntry(1, 100, "ABC", "Alpha", 10.0f), stockEntry(1, 200, "BCD", "M\x81ller AG", 20.0f),
            stockEntry(2, 300, "XYZ", "Other venue", 30.0f)};
  }
  void TearDown() override { zor::unpinClock(); }
  std::unique_ptr<QuoteStore> store;
  std::vector<ExtKurs> list;
};

TEST_F(QuoteStoreTest, StockListKeepsItsOrderAndOnlyItsVenue) {
  store->loadStockList(1, list.data(), list.size());
  EXPECT_EQ(store->rows(1), 2);
  EXPECT_EQ(store->rows(2), 0);
  EXPECT_EQ(store->rowOf(1, 200), 2);
  EXPECT_EQ(store->rowOf(1, 300), 0);
  EXPECT_EQ(store->text(1, 1, 22), IString("ABC"));
  EXPECT_EQ(store->text(1, 2, 23), IString("Müller AG"));  // code page 850 shown as UTF-8
  EXPECT_EQ(store->text(1, 3, 22), IString(""));           // no such row
}

TEST_F(QuoteStoreTest, UpdateMergesIntoTheStoredQuote) {
  store->loadStockList(1, list.data(), list.size());
  RecordingObserver observer;
  store->addObserver(&observer);
  // merge returns the row it changed, here 2 for security 200; 0 means that no row took the
  // update.
  EXPECT_EQ(store->merge(lastUpdate(1, 200, 21.5f, 101500.0f)), 2);
  Kurs merged = *store->quote(1, 2).kurs();
  EXPECT_FLOAT_EQ(valueAt(merged, kvLast), 21.5f);
  EXPECT_FLOAT_EQ(valueAt(merged, kvBid), 19.5f);  // not in the update: kept
  EXPECT_EQ(observer.changed, (std::vector<std::pair<long, long>>{{1, 2}}));
  // The observer is a local and the store outlives it, so it has to be removed before the test
  // ends. The merge that follows shows that it hears nothing more.
  store->removeObserver(&observer);
  store->merge(lastUpdate(1, 100, 11.0f, 101600.0f));
  EXPECT_EQ(observer.changed.size(), 1u);
}

TEST_F(QuoteStoreTest, UpdatesBeforeTheStockListAreHeldNotLost) {
  store->expectVenue(1);
  EXPECT_EQ(store->merge(lastUpdate(1, 100, 10.5f, 101000.0f)), 0);
  // A second update of the same instrument does not take a second place: one stays held, and its
  // price of 10.75 is what the list's row gets later.
  EXPECT_EQ(store->merge(lastUpdate(1, 100, 10.75f, 101100.0f)), 0);
  EXPECT_EQ(store->heldUpdates(), 1u);
  RecordingObserver observer;
  store->addObserver(&observer);
  store->loadStockList(1, list.data(), list.size());
  EXPECT_EQ(store->heldUpdates(), 0u);
  EXPECT_FLOAT_EQ(valueAt(*store->quote(1, 1).kurs(), kvLast), 10.75f);
  EXPECT_EQ(observer.counts, (std::vector<std::pair<long, long>>{{1, 2}}));
  store->removeObserver(&observer);
}

TEST_F(QuoteStoreTest, HeldUpdateOlderThanTheStockListIsDropped) {
  store->expectVenue(1);
  // Times are hours, minutes and seconds written as one number: 95500 is 09:55:00, five minutes
  // before the list's quote, so 9.5 must not replace 10.0.
  store->merge(lastUpdate(1, 100, 9.5f, 95500.0f));  // the list's quote traded at 10:00:00
  store->merge(lastUpdate(1, 200, 22.0f, 100000.0f));
  store->loadStockList(1, list.data(), list.size());
  EXPECT_EQ(store->heldUpdates(), 0u);
  EXPECT_FLOAT_EQ(valueAt(*store->quote(1, 1).kurs(), kvLast), 10.0f);
  EXPECT_FLOAT_EQ(valueAt(*store->quote(1, 2).kurs(), kvLast), 22.0f);  // same second: taken
}

// A feed of instruments no list holds: updates of venues not shown are
// dropped, the rest held within the bounds, the oldest dropped first.
TEST_F(QuoteStoreTest, HeldUpdatesStayWithinTheirBounds) {
  EXPECT_EQ(store->merge(lastUpdate(7, 100, 1.0f, 100000.0f)), 0);  // venue 7 is not shown
  EXPECT_EQ(store->heldUpdates(), 0u);
  EXPECT_EQ(store->droppedUpdates(), 1u);

  store->expectVenue(1);
  const long extra = 5;
  // Five updates more than the venue may hold, each of another security, so 1000 to 1004 are
  // dropped and 1005 is now the oldest.
  for (long i = 0; i < static_cast<long>(QuoteStore::maxHeldPerVenue) + extra; ++i)
    store->merge(lastUpdate(1, 1000 + i, 1.0f, 100000.0f));
  // This renews 1005, which leaves 1006 as the oldest; the next update, of 900000, therefore
  // pushes out 1006.
  store->merge(lastUpdate(1, 1000 + extra, 2.0f, 100001.0f));  // updated again: now the newest
  store->merge(lastUpdate(1, 900000, 1.0f, 100000.0f));        // one more: the oldest goes
  EXPECT_EQ(store->heldUpdates(), QuoteStore::maxHeldPerVenue);
  // Seven in all: one for venue 7, five over the bound and then 1006.
  EXPECT_EQ(store->droppedUpdates(), 1u + extra + 1);
  std::vector<ExtKurs> known = {stockEntry(1, 1000 + extra, "A", "Kept", 1.0f),
                                stockEntry(1, 1000 + extra + 1, "B", "Dropped", 1.0f)};
  store->loadStockList(1, known.data(), known.size());
  EXPECT_FLOAT_EQ(valueAt(*store->quote(1, 1).kurs(), kvLast), 2.0f);  // the held update came in
  EXPECT_FLOAT_EQ(valueAt(*store->quote(1, 2).kurs(), kvLast), 1.0f);

  // In all: venues share maxHeld; the venue updated longest ago gives way.
  const std::size_t perVenue = QuoteStore::maxHeldPerVenue;
  // One venue more than maxHeld has room for when each is full, so the loop must run into the
  // shared bound although no single venue exceeds its own.
  const long venues = static_cast<long>(QuoteStore::maxHeld / perVenue) + 1;
  for (long hapl = 10; hapl < 10 + venues; ++hapl) {
    store->expectVenue(hapl);
    for (std::size_t i = 0; i < perVenue; ++i)
      store->merge(lastUpdate(hapl, 1000 + static_cast<long>(i), 1.0f, 100000.0f));
  }
  EXPECT_EQ(store->heldUpdates(), QuoteStore::maxHeld);
}

TEST_F(QuoteStoreTest, OptionsOfOneUnderlyingAreRowsOfTheirOwn) {
  std::vector<ExtKurs> options = {stockEntry(1, 100, "ABC", "Alpha", 10.0f),
                                  stockEntry(1, 100, "ABC", "Call", 1.0f),
                                  stockEntry(1, 100, "ABC", "Put", 2.0f)};
  // The three entries share security 100, so only expiry code and strike tell them apart. Code 123
  // is the put to the call's 3, 120 higher.
  options[1].kurs.expiryCode = 3;
  options[1].kurs.strike = 50;
  options[2].kurs.expiryCode = 123;
  options[2].kurs.strike = 50;
  store->loadStockList(1, options.data(), options.size());
  ASSERT_EQ(store->rows(1), 3);
  EXPECT_EQ(store->rowOf(1, 100, 123, 50), 3);
  Kurs put = lastUpdate(1, 100, 2.5f, 101000.0f);
  // An update must carry the expiry code and strike as well, or it would not name the put; row 2,
  // the call, has to keep its 1.0.
  put.expiryCode = 123;
  put.strike = 50;
  EXPECT_EQ(store->merge(put), 3);
  EXPECT_FLOAT_EQ(valueAt(*store->quote(1, 3).kurs(), kvLast), 2.5f);
  EXPECT_FLOAT_EQ(valueAt(*store->quote(1, 2).kurs(), kvLast), 1.0f);
}

TEST_F(QuoteStoreTest, NewDayRollsQuotesOverOnce) {
  store->loadStockList(1, list.data(), list.size());
  EXPECT_EQ(store->rollOverIfNewDay(), 0);  // same day
  zor::pinClock(1998, 12, 16, 8, 0, 0);
  // The return value counts the quotes rolled over, here both rows of venue 1. Each last price
  // becomes the previous close, and a last price of 0 or less means none yet today. A second call
  // on the same day must return 0, or the close would be overwritten.
  EXPECT_EQ(store->rollOverIfNewDay(), 2);
  Kurs rolled = *store->quote(1, 1).kurs();
  EXPECT_FLOAT_EQ(valueAt(rolled, kvPrevClose), 10.0f);
  EXPECT_LE(valueAt(rolled, kvLast), 0.0f);
  EXPECT_EQ(store->rollOverIfNewDay(), 0);
}

TEST_F(QuoteStoreTest, ConcurrentMergesAndReadsKeepTheLastValue) {
  store->loadStockList(1, list.data(), list.size());
  std::thread feed([&] {
    // Each update carries a later time than the one before, so none can be taken for an old one;
    // the last price is 10 + 0.01 * 2000 = 30.
    for (int i = 1; i <= 2000; ++i)
      store->merge(lastUpdate(1, 100, 10.0f + 0.01f * static_cast<float>(i), 100000.0f + i));
  });
  // What is read here depends on timing, so the texts are discarded; only the value after the join
  // is certain.
  for (int i = 0; i < 2000; ++i) (void)store->text(1, 1, 7);
  feed.join();
  EXPECT_FLOAT_EQ(valueAt(*store->quote(1, 1).kurs(), kvLast), 10.0f + 0.01f * 2000.0f);
}

}  // namespace

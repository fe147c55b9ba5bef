// TradeStore: only trades newer than the newest held are added, in order; an
// instrument keeps its newest trades up to the limit; observers hear of a
// change, not of a page that brought nothing new.
#include "stores/trade_store.h"

#include <gtest/gtest.h>

namespace {

struct Counter : TradeStoreObserver {
  void tradesChanged(const TradeKey& key) override { keys.push_back(key); }
  std::vector<TradeKey> keys;
};

std::vector<Trade> numbered(std::uint32_t first, std::uint32_t count) {
  std::vector<Trade> trades;
  for (std::uint32_t i = first; i < first + count; ++i)
    trades.push_back(
        Trade{i, 90000 + static_cast<long>(i), 10.0f + static_cast<float>(i), 100, 100.0f * (i + 1)});
  return trades;
}

}  // namespace

TEST(TradeStore, AddsOnlyNewerTradesAndTellsOfChanges) {
  TradeStore store;
  Counter counter;
  store.addObserver(&counter);
  const TradeKey a{2, 700, 0, 0}, b{2, 701, 0, 0};
  EXPECT_FALSE(store.newest(a));
  store.addTrades(a, numbered(0, 5));
  store.addTrades(a, numbered(3, 4));  // 3 and 4 again, then 5 and 6
  store.addTrades(a, numbered(2, 3));  // nothing new: no word
  store.addTrades(b, numbered(0, 1));
  std::vector<Trade> held = store.trades(a);
  ASSERT_EQ(held.size(), 7u);
  for (std::size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i].number, i);
  ASSERT_TRUE(store.newest(a));
  EXPECT_EQ(store.newest(a)->number, 6u);
  EXPECT_EQ(store.trades(b).size(), 1u);
  EXPECT_EQ(counter.keys, (std::vector<TradeKey>{a, a, b}));
  store.clear(a);
  EXPECT_TRUE(store.trades(a).empty());
  EXPECT_FALSE(store.newest(a));
  store.removeObserver(&counter);
}

TEST(TradeStore, KeepsTheNewestTradesUpToItsLimit) {
  TradeStore store;
  const TradeKey key{2, 700, 0, 0};
  store.addTrades(key, numbered(0, TradeStore::maxTradesKept));
  store.addTrades(key, numbered(TradeStore::maxTradesKept, 10));
  std::vector<Trade> held = store.trades(key);
  ASSERT_EQ(held.size(), TradeStore::maxTradesKept);
  EXPECT_EQ(held.front().number, 10u);
  EXPECT_EQ(store.newest(key)->number, TradeStore::maxTradesKept + 9);
}

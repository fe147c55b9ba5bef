// The store the feed tests start from: the stock list of venue 2 with
// A "Alpha" at 10 and B "Beta" at 20, the clock pinned to 15.12.1998 10:00.
// A test fixture to derive from; used by the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "desk_samples.h"
#include "stores/quote_store.h"
#include "zor/clock.h"

class StockListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zor::pinClock(1998, 12, 15, 10, 0, 0);
    std::vector<ExtKurs> list = {stockEntry(2, 1, "A", "Alpha", 10.0f), stockEntry(2, 2, "B", "Beta", 20.0f)};
    store.loadStockList(2, list.data(), list.size());
  }
  void TearDown() override { zor::unpinClock(); }
  // The last price of a row of venue 2.
  float last(long row) { return valueAt(*store.quote(2, row).kurs(), kvLast); }
  QuoteStore store;
};

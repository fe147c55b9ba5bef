// Quote feed messages into the store: whole messages, cut and lying ones.
#include "links/quote_feed_message.h"

#include <gtest/gtest.h>

#include <vector>

#include "desk_samples.h"
#include "stock_list_fixture.h"
#include "zor/clock.h"
#include "zor/packedkurs.h"

namespace {

using QuoteFeedMessageTest = StockListTest;

TEST_F(QuoteFeedMessageTest, EveryImageIsMergedInOrder) {
  auto message = feedMessage(quotefeed::kindUpdate,
                             {lastUpdate(2, 1, 11.0f, 100001.0f), lastUpdate(2, 2, 21.0f, 100002.0f),
                              lastUpdate(2, 1, 11.5f, 100003.0f)});
  QuoteFeedResult result = applyQuoteFeedMessage(store, message.data(), message.size());
  EXPECT_EQ(result.merged, 3);
  EXPECT_TRUE(result.whole);
  EXPECT_FLOAT_EQ(last(1), 11.5f);  // the later image of the same quote wins
  EXPECT_FLOAT_EQ(last(2), 21.0f);
  // lastUpdate leaves the values other than last and time at -1, which stands for absent, so the
  // bid held before the message survives.
  EXPECT_FLOAT_EQ(valueAt(*store.quote(2, 2).kurs(), kvBid), 19.5f);  // absent from the image: kept
}

TEST_F(QuoteFeedMessageTest, BadMessagesMergeOnlyWholeImagesAndNeverReadPastTheEnd) {
  const auto two = feedMessage(quotefeed::kindSnapshot,
                               {lastUpdate(2, 1, 12.0f, 100001.0f), lastUpdate(2, 2, 22.0f, 100002.0f)});
  struct Case {
    const char* what;
    std::vector<unsigned char> message;
    long merged;
    bool whole;
  };
  // Losing 3 bytes spoils only the second image; the first is still complete and is merged.
  std::vector<unsigned char> cut(two.begin(), two.end() - 3);
  std::vector<unsigned char> trailing = two;
  trailing.push_back(0);
  // Images ahead of the fault stay merged, so merged can be above zero while whole is false. The
  // extra count of 1 announces two images where one follows. Kind 7 merges nothing although its
  // image is complete.
  const Case cases[] = {
      {"second image cut", cut, 1, false},
      {"count claims one more", feedMessage(quotefeed::kindUpdate, {lastUpdate(2, 1, 12.0f, 100001.0f)}, 1),
       1, false},
      {"bytes after the last image", trailing, 2, false},
      {"unknown kind", feedMessage(7, {lastUpdate(2, 1, 12.0f, 100001.0f)}), 0, false},
      {"shorter than its header", std::vector<unsigned char>(two.begin(), two.begin() + 5), 0, false},
  };
  for (const Case& c : cases) {
    // An exact-size heap copy, so that ASan sees any read past its end.
    std::vector<unsigned char> exact(c.message);
    exact.shrink_to_fit();
    QuoteFeedResult result = applyQuoteFeedMessage(store, exact.data(), exact.size());
    EXPECT_EQ(result.merged, c.merged) << c.what;
    EXPECT_EQ(result.whole, c.whole) << c.what;
  }
  // A null buffer must be turned away whatever length comes with it; here 100 bytes are claimed.
  EXPECT_EQ(applyQuoteFeedMessage(store, nullptr, 100).merged, 0);
}

}  // namespace

// The link states' pieces: back-off waits, phase texts, listeners, and the
// store's rules for resynchronisation (a list loaded again and a snapshot
// never put an older trade over a later one).
#include <gtest/gtest.h>

#include <vector>

#include "desk_samples.h"
#include "links/link_state.h"
#include "links/quote_feed_message.h"
#include "links/reconnect_backoff.h"
#include "stock_list_fixture.h"
#include "stores/quote_store.h"
#include "zor/clock.h"

namespace {

using std::chrono::milliseconds;

TEST(ReconnectBackoff, DoublesFromOneSecondUpToThirtyWithJitter) {
  // One second doubled per attempt reaches 16000 at the fifth; the sixth would be 32000, so the
  // cap holds it and the later ones at 30000.
  const std::vector<long> nominal = {1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000};
  for (unsigned seed : {1u, 2u, 77u}) {
    ReconnectBackoff backoff(seed);
    for (std::size_t i = 0; i < nominal.size(); ++i) {
      const long delay = static_cast<long>(backoff.next().count());
      EXPECT_EQ(ReconnectBackoff::nominalDelay(static_cast<int>(i) + 1).count(), nominal[i]);
      // Jitter is at most a fifth either way, so the first wait lies in 800 to 1200 ms. At the cap
      // it can only shorten: 30000 * 12 / 10 = 36000 is cut back to 30000.
      EXPECT_GE(delay, nominal[i] * 8 / 10) << "attempt " << i + 1;
      EXPECT_LE(delay, std::min(30000L, nominal[i] * 12 / 10)) << "attempt " << i + 1;
    }
    // By now the wait is at least 24000 ms, so 1200 or less shows that reset() went back to the
    // first step.
    backoff.reset();
    EXPECT_LE(backoff.next().count(), 1200);
  }
  // The jitter spreads: two seeds do not wait the same.
  ReconnectBackoff a(1), b(2);
  EXPECT_NE(a.next(), b.next());
}

TEST(LinkState, PhasesTextsAndListeners) {
  LinkState link("feed", "Kursfeed");
  std::vector<LinkPhase> seen;
  const int token = link.addListener([&](LinkPhase phase) { seen.push_back(phase); });
  EXPECT_EQ(link.text(), "Kursfeed: aus");

  link.connecting(1, LinkSnapshot::Clock::now());
  EXPECT_EQ(link.text(), "Kursfeed: verbindet (Versuch 1)");
  link.connected();
  // Data on a link already connected is no phase change: expected below has no entry for this
  // call.
  link.received(40);
  EXPECT_TRUE(link.live());
  EXPECT_NE(link.text().find("Kursfeed: verbunden, letzte Aktualisierung "), std::string::npos);

  link.lost("Verbindung vom Server geschlossen");
  const LinkSnapshot lost = link.snapshot();
  EXPECT_TRUE(lost.down());
  EXPECT_EQ(link.text(), "Kursfeed: getrennt seit " + LinkState::clockText(lost.lostSince) +
                             " (Verbindung vom Server geschlossen)");
  // Connecting anew keeps when and why it was lost.
  const auto next = LinkSnapshot::Clock::now() + std::chrono::seconds(5);
  // down() is not the same as the lost phase: it stays true through the new attempt until
  // connected(), which also empties the reason.
  link.connecting(2, next);
  EXPECT_TRUE(link.snapshot().down());
  EXPECT_EQ(link.snapshot().lostSince, lost.lostSince);
  EXPECT_NE(
      link.text().find("(Verbindung vom Server geschlossen), Versuch 2 um " + LinkState::clockText(next)),
      std::string::npos);
  EXPECT_NE(link.reportLine().find("link feed connecting attempt 2 lost-since "), std::string::npos);
  link.connected();
  EXPECT_FALSE(link.snapshot().down());
  EXPECT_EQ(link.snapshot().reason, "");

  const std::vector<LinkPhase> expected = {LinkPhase::connecting, LinkPhase::connected, LinkPhase::lost,
                                           LinkPhase::connecting, LinkPhase::connected};
  EXPECT_EQ(seen, expected);
  link.removeListener(token);
  // The listener is gone by now, so switching off must leave seen at its five entries.
  link.off();
  EXPECT_EQ(seen.size(), expected.size());
}

using StoreResync = StockListTest;

TEST_F(StoreResync, AListLoadedAgainKeepsQuotesThatTradedLater) {
  store.merge(lastUpdate(2, 1, 11.0f, 100500.0f));  // after the list below
  std::vector<ExtKurs> again = {stockEntry(2, 1, "A", "Alpha", 10.5f), stockEntry(2, 2, "B", "Beta", 20.5f)};
  // stockEntry stamps 100000; 100200 still lies before security 1's merged trade at 100500. The
  // choice is made per quote: 11.0 stays, while security 2 takes 20.5.
  again[0].kurs.values[kvTime] = 100200.0f;
  again[1].kurs.values[kvTime] = 100200.0f;
  store.loadStockList(2, again.data(), again.size());
  EXPECT_FLOAT_EQ(last(1), 11.0f) << "the later trade stays";
  EXPECT_FLOAT_EQ(last(2), 20.5f) << "the list's later trade is taken";
}

TEST_F(StoreResync, ASnapshotOlderThanTheStoreIsNotMergedButUpdatesAre) {
  store.merge(lastUpdate(2, 1, 11.0f, 100500.0f));
  // Both images carry 100400. Security 1 already traded at 100500, so its 10.8 is passed over, yet
  // security 2 takes 21.0: one stale image does not reject the rest of the message.
  auto snapshot = feedMessage(quotefeed::kindSnapshot,
                              {lastUpdate(2, 1, 10.8f, 100400.0f), lastUpdate(2, 2, 21.0f, 100400.0f)});
  applyQuoteFeedMessage(store, snapshot.data(), snapshot.size());
  EXPECT_FLOAT_EQ(last(1), 11.0f);
  EXPECT_FLOAT_EQ(last(2), 21.0f);
  auto update = feedMessage(quotefeed::kindUpdate, {lastUpdate(2, 1, 11.5f, 100600.0f)});
  applyQuoteFeedMessage(store, update.data(), update.size());
  EXPECT_FLOAT_EQ(last(1), 11.5f);
}

TEST(QuoteFeedMessage, TheHeartbeatIsAWholeUpdateOfNothing) {
  QuoteStore store;
  // The header announces zero images, so nothing merged is correct here; whole, not merged, tells
  // a heartbeat from a broken message.
  auto heartbeat = feedMessage(quotefeed::kindUpdate, {});
  QuoteFeedResult result = applyQuoteFeedMessage(store, heartbeat.data(), heartbeat.size());
  EXPECT_TRUE(result.whole);
  EXPECT_EQ(result.merged, 0);
}

}  // namespace

// MarketSession against a server that accepts and never answers: the
// connect ends with the time-out and the session is shown lost with that
// reason; stop() returns at once while a request is in flight.
#include "links/market_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/loopback_peer.h"
#include "tests/support/wait_for.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(MarketSession, ASilentServerTimesOutAndStopDoesNotWaitForIt) {
  zor_test::LoopbackPeer silent;  // listening: the kernel accepts, nobody answers
  QuoteStore quotes;
  NewsStore news;
  {
    MarketSession session(quotes, news);
    session.setTimeout(std::chrono::milliseconds(500));
    session.start(silent.address(), "");
    zor_test::waitFor([&] { return session.link().snapshot().down(); }, 3);
    EXPECT_EQ(session.link().snapshot().reason, "TIMEOUT (640)");
    EXPECT_FALSE(session.connected());
  }
  MarketSession session(quotes, news);
  session.setTimeout(std::chrono::seconds(60));
  session.start(silent.address(), "");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // connect is waiting for its answer
  const auto start = Clock::now();
  session.stop();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

}  // namespace

// MarketSession against a server that accepts and never answers: the
// connect ends with the time-out and the session is shown lost with that
// reason; stop() returns at once while a request is in flight. Against a
// hostile server: a frame over the length limit closes the link, which is a
// loss (reconnect), while a malformed reply is an error on a working link.
#include "links/market_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_server.h"
#include "tests/support/loopback_peer.h"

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
    for (int i = 0; i < 300 && !session.link().snapshot().down(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

template <typename Predicate>
bool waitFor(Predicate ready) {
  for (int i = 0; i < 500 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ready();
}

TEST(MarketSession, AFrameOverTheLengthLimitIsALossAndTheSessionConnectsAgain) {
  rexx_test::FakeMarketServer server;
  server.setRawReplies(true);
  server.setScript([](const zor::tessel::Header&, const std::string&) {
    return std::vector<rexx_test::Bytes>{rexx_test::Bytes{0xff, 0xff, 0xff, 0xff}};
  });
  QuoteStore quotes;
  NewsStore news;
  MarketSession session(quotes, news);
  session.setTimeout(std::chrono::seconds(5));
  session.requestVenue(2);
  session.start(server.host(), "");
  ASSERT_TRUE(waitFor([&] { return session.link().snapshot().down(); }));
  EXPECT_NE(session.link().snapshot().reason.find("(230)"), std::string::npos) << session.link().snapshot().reason;
  EXPECT_TRUE(waitFor([&] { return server.identifications().size() >= 4; }));  // a second session's two links
}

TEST(MarketSession, AMalformedReplyIsShownAsAnErrorOnALiveLink) {
  rexx_test::FakeMarketServer server;
  server.setScript([](const zor::tessel::Header& h, const std::string&) {
    return std::vector<rexx_test::Bytes>{rexx_test::replyMessage(h.transaction, h.type, rexx_test::Bytes{5})};
  });
  QuoteStore quotes;
  NewsStore news;
  MarketSession session(quotes, news);
  session.requestVenue(2);
  session.start(server.host(), "");
  ASSERT_TRUE(waitFor([&] { return session.link().text().find("Fehler") != std::string::npos; }))
      << session.link().text();
  EXPECT_NE(session.link().text().find("verbunden, Fehler: malformed reply (641)"), std::string::npos);
  EXPECT_TRUE(session.link().live());
  EXPECT_EQ(server.identifications().size(), 2u);
}

}  // namespace

// MarketSession against a server that accepts and never answers: the
// connect ends with the time-out and the session is shown lost with that
// reason; stop() returns at once while a request is in flight. Against a
// hostile server: a frame over the length limit closes the link, which is a
// loss (reconnect), while a malformed reply is an error on a working link.
#include "links/market_session.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "fake_server.h"
#include "links/session_reason.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/wait_for.h"
#include "zor/connect.h"
#include "zor/tesselclient.h"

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
    EXPECT_EQ(session.link().snapshot().reason, "Zeitüberschreitung (640)");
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
  EXPECT_NE(session.link().snapshot().reason.find("(230)"), std::string::npos)
      << session.link().snapshot().reason;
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
  EXPECT_NE(session.link().text().find("verbunden, Fehler: fehlerhafte Antwort (641)"), std::string::npos);
  EXPECT_TRUE(session.link().live());
  EXPECT_EQ(server.identifications().size(), 2u);
}

}  // namespace

// The reasons the status bar shows are German, with the code for the record.
TEST(SessionReason, GermanTextsWithTheCode) {
  const std::pair<unsigned long, const char*> cases[] = {
      {ECONNREFUSED, "Verbindung abgelehnt (111)"},
      {TesselClient::errorTimeout, "Zeitüberschreitung (640)"},
      {connErrorLinkClosed, "Verbindung vom Server geschlossen (109)"},
      {ECONNRESET, "Verbindung vom Server getrennt (104)"},
      {999999, "Fehler (999999)"},
  };
  for (auto [code, text] : cases) EXPECT_EQ(sessionReason(code), text) << code;
}

// "Jetzt verbinden" ends the back-off wait: the next attempt starts at once
// instead of about a second later.
TEST(MarketSession, ConnectNowEndsTheWaitBetweenAttempts) {
  // A port nobody listens on: every attempt is refused at once.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(probe);
  QuoteStore quotes;
  NewsStore news;
  MarketSession session(quotes, news);
  session.setTimeout(std::chrono::seconds(2));
  session.start("127.0.0.1:" + std::to_string(ntohs(address.sin_port)), "");
  auto waitFor = [&](auto condition, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!condition() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
  };
  ASSERT_TRUE(waitFor([&] { return session.link().snapshot().attempt == 2; }, std::chrono::seconds(5)));
  EXPECT_EQ(session.link().snapshot().reason, "Verbindung abgelehnt (111)");
  const auto asked = Clock::now();
  session.connectNow();
  ASSERT_TRUE(waitFor([&] { return session.link().snapshot().attempt >= 3; }, std::chrono::seconds(5)));
  EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(500))
      << "the wait of about 1 s was not cut short";
  session.stop();
}

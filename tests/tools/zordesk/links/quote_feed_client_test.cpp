// QuoteFeedClient over loopback TCP: framed messages, split across writes,
// reach the store; a closed link and a broken frame end the subscription.
#include "links/quote_feed_client.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desk_samples.h"
#include "links/tcp_connect.h"
#include "stock_list_fixture.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/unanswering_port.h"
#include "tests/support/wait_for.h"
#include "zor/clock.h"
#include "zor/connframe.h"

namespace {

using Peer = zor_test::LoopbackPeer;

std::string bytesOf(const std::vector<unsigned char>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::vector<unsigned char> framed(const std::vector<unsigned char>& message) {
  std::vector<unsigned char> bytes(zor::frame::headerSize);
  zor::frame::encodeHeader(static_cast<std::uint32_t>(message.size()), bytes.data());
  bytes.insert(bytes.end(), message.begin(), message.end());
  return bytes;
}

class QuoteFeedClientTest : public StockListTest {
 protected:
  Peer server;
};

TEST_F(QuoteFeedClientTest, SnapshotAndUpdatesSplitAcrossWritesReachTheStore) {
  QuoteFeedClient client(store);
  ASSERT_EQ(client.start(server.address()), "");
  server.accept();
  auto snapshot = framed(feedMessage(
      quotefeed::kindSnapshot, {lastUpdate(2, 1, 10.5f, 100000.0f), lastUpdate(2, 2, 20.5f, 100000.0f)}));
  auto update = framed(feedMessage(quotefeed::kindUpdate, {lastUpdate(2, 2, 21.25f, 100100.0f)}));
  std::vector<unsigned char> both = snapshot;
  both.insert(both.end(), update.begin(), update.end());
  const std::size_t cut = snapshot.size() + 7;  // inside the second frame's image
  server.send(
      bytesOf(std::vector<unsigned char>(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(cut))));
  ASSERT_TRUE(zor_test::waitFor([&] { return client.messages() == 1; }));
  server.send(
      bytesOf(std::vector<unsigned char>(both.begin() + static_cast<std::ptrdiff_t>(cut), both.end())));
  ASSERT_TRUE(zor_test::waitFor([&] { return client.messages() == 2; }));
  EXPECT_EQ(client.quotes(), 3u);
  EXPECT_EQ(client.badMessages(), 0u);
  EXPECT_FLOAT_EQ(valueAt(*store.quote(2, 1).kurs(), kvLast), 10.5f);
  EXPECT_FLOAT_EQ(valueAt(*store.quote(2, 2).kurs(), kvLast), 21.25f);
  server.close();
  EXPECT_TRUE(zor_test::waitFor([&] { return !client.connected(); }));
}

TEST_F(QuoteFeedClientTest, BrokenFrameEndsTheSubscriptionWithoutReadingIt) {
  QuoteFeedClient client(store);
  ASSERT_EQ(client.start(server.address()), "");
  server.accept();
  std::vector<unsigned char> broken(zor::frame::headerSize + 8, 0);
  zor::frame::encodeHeader(zor::frame::maxMessageLength + 1, broken.data());
  server.send(bytesOf(broken));
  EXPECT_TRUE(zor_test::waitFor([&] { return !client.connected(); }));
  EXPECT_EQ(client.messages(), 0u);
}

TEST(QuoteFeedClientStart, NoServerIsReported) {
  QuoteStore store;
  QuoteFeedClient client(store);
  EXPECT_EQ(client.start("127.0.0.1:1"), "cannot connect to 127.0.0.1:1");
  EXPECT_EQ(client.start("no-port"), "cannot connect to no-port");
}

}  // namespace

namespace {

// A feed that falls silent is lost after the silence limit; heartbeats keep
// it live; after a loss the client connects again and the new snapshot makes
// it live once more.
TEST_F(QuoteFeedClientTest, SilenceIsALossHeartbeatsAreNotAndTheClientConnectsAgain) {
  QuoteFeedClient client(store);
  client.setSilenceLimit(std::chrono::milliseconds(600));
  ASSERT_EQ(client.start(server.address()), "");
  server.accept();
  EXPECT_EQ(client.link().snapshot().phase, LinkPhase::connecting) << "live only once data flows";
  server.send(bytesOf(framed(feedMessage(quotefeed::kindSnapshot, {lastUpdate(2, 1, 10.5f, 100000.0f)}))));
  ASSERT_TRUE(zor_test::waitFor([&] { return client.link().live(); }));
  for (int i = 0; i < 6; ++i) {  // 1.2 s of heartbeats, twice the limit
    server.send(bytesOf(framed(feedMessage(quotefeed::kindUpdate, {}))));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(client.link().live()) << i;
  }
  EXPECT_EQ(client.badMessages(), 0u);
  ASSERT_TRUE(zor_test::waitFor([&] { return client.link().snapshot().down(); }));
  EXPECT_EQ(client.link().snapshot().reason, "keine Daten seit 600 ms");
  server.accept();  // the next attempt, after about a second
  server.send(bytesOf(framed(feedMessage(quotefeed::kindSnapshot, {lastUpdate(2, 1, 12.0f, 100100.0f)}))));
  ASSERT_TRUE(zor_test::waitFor([&] { return client.link().live(); }));
  EXPECT_FLOAT_EQ(valueAt(*store.quote(2, 1).kurs(), kvLast), 12.0f);
  server.close();
  EXPECT_TRUE(zor_test::waitFor(
      [&] { return client.link().snapshot().reason == "Verbindung vom Server geschlossen"; }));
}

// Bytes that trickle in without completing a message do not keep the link
// live: a huge frame's header then a byte every 200 ms, and a whole heartbeat
// sent a byte at a time slower than the limit.
TEST_F(QuoteFeedClientTest, ATrickleOfBytesIsSilence) {
  for (bool hugeFrame : {true, false}) {
    Peer feed;
    QuoteFeedClient client(store);
    client.setSilenceLimit(std::chrono::milliseconds(600));
    ASSERT_EQ(client.start(feed.address()), "");
    feed.accept();
    feed.send(bytesOf(framed(feedMessage(quotefeed::kindSnapshot, {lastUpdate(2, 1, 10.5f, 100000.0f)}))));
    ASSERT_TRUE(zor_test::waitFor([&] { return client.link().live(); }));
    std::vector<unsigned char> trickle = framed(feedMessage(quotefeed::kindUpdate, {}));
    if (hugeFrame) {
      trickle.assign(zor::frame::headerSize + 40, 'x');
      zor::frame::encodeHeader(zor::frame::maxMessageLength, trickle.data());
    }
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < trickle.size() && !client.link().snapshot().down(); ++i) {
      feed.send(std::string(1, static_cast<char>(trickle[i])));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(zor_test::waitFor([&] { return client.link().snapshot().down(); })) << hugeFrame;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000))
        << hugeFrame;  // long before the trickle ends
    EXPECT_EQ(client.link().snapshot().reason, "keine Daten seit 600 ms");
    client.stop();
  }
}

}  // namespace

namespace {

// Without a deadline these connects would wait for the system's time-out
// (minutes); the test's own time-out would end it.
TEST(TcpConnect, AnUnansweredConnectEndsAtItsDeadlineOrWhenTheCallerStops) {
  zor_test::UnansweringPort port;
  EXPECT_EQ(connectTcp(port.address(), std::chrono::milliseconds(300)), -1);
  int asked = 0;
  EXPECT_EQ(connectTcp(port.address(), std::chrono::minutes(10), [&asked] { return ++asked < 3; }), -1);
  EXPECT_EQ(asked, 3);

  zor_test::LoopbackPeer peer;
  int fd = connectTcp(peer.address());
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "callers get a blocking socket";
  ::close(fd);
}

}  // namespace

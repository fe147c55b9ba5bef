// QuoteFeedClient over loopback TCP: framed messages, split across writes,
// reach the store; a closed link and a broken frame end the subscription.
#include "quote_feed_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "desk_samples.h"
#include "zor/clock.h"
#include "zor/connframe.h"

namespace {

// A one-client loopback server on a port the system chooses.
class FeedServer {
 public:
  // The port in the zeroed address is 0, which lets the system choose a free one; getsockname then
  // reads it back for the tests. Listening starts here, so a client's connect can complete before
  // accept() is called.
  FeedServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listen, 1);
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~FeedServer() {
    if (m_client >= 0) ::close(m_client);
    ::close(m_listen);
  }
  void accept() { m_client = ::accept(m_listen, nullptr, nullptr); }
  // MSG_NOSIGNAL turns a send to a closed link into an error instead of a SIGPIPE that would end
  // the test program. ASSERT_EQ needs a void function and leaves only this one, so the calling
  // test runs on after a failure.
  void send(const std::vector<unsigned char>& bytes) {
    ASSERT_EQ(::send(m_client, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  void close() {
    ::close(m_client);
    // Keeps the destructor from closing the same descriptor number a second time.
    m_client = -1;
  }
  int port = 0;

 private:
  int m_listen = -1;
  int m_client = -1;
};

// The frame header carries the length of the message alone, without the header's own bytes.
std::vector<unsigned char> framed(const std::vector<unsigned char>& message) {
  std::vector<unsigned char> bytes(zor::frame::headerSize);
  zor::frame::encodeHeader(static_cast<std::uint32_t>(message.size()), bytes.data());
  bytes.insert(bytes.end(), message.begin(), message.end());
  return bytes;
}

// Polls for up to 1000 * 10 ms, about ten seconds, and returns as soon as the condition holds. The
// last call also counts a condition that came true during the final sleep.
template <typename Condition>
bool await(Condition condition) {
  for (int i = 0; i < 1000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return condition();
}

class QuoteFeedClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pinned day matches the month 12 and day 15 that the sample records carry. TearDown must
    // release the clock, or later tests in the same process would run with it.
    zor::pinClock(1998, 12, 15, 10, 0, 0);
    std::vector<ExtKurs> list = {stockEntry(2, 1, "A", "Alpha", 10.0f), stockEntry(2, 2, "B", "Beta", 20.0f)};
    store.loadStockList(2, list.data(), list.size());
  }
  void TearDown() override { zor::unpinClock(); }
  // Each test's client is a local that refers to this store, so it is destroyed before the
  // fixture's members.
  QuoteStore store;
  FeedServer server;
};

TEST_F(QuoteFeedClientTest, SnapshotAndUpdatesSplitAcrossWritesReachTheStore) {
  QuoteFeedClient client(store);
  ASSERT_EQ(client.start("127.0.0.1:" + std::to_string(server.port)), "");
  server.accept();
  auto snapshot = framed(feedMessage(quoteFeedSnapshot, {lastUpdate(2, 1, 10.5f, 100000.0f), lastUpdate(2, 2, 20.5f, 100000.0f)}));
  auto update = framed(feedMessage(quoteFeedUpdate, {lastUpdate(2, 2, 21.25f, 100100.0f)}));
  std::vector<unsigned char> both = snapshot;
  both.insert(both.end(), update.begin(), update.end());
  // The first write holds the whole snapshot and 7 bytes of the update's frame. The client must
  // count one message, keep those 7 bytes and complete the frame from the second write.
  const std::size_t cut = snapshot.size() + 7;  // inside the second frame's image
  server.send(std::vector<unsigned char>(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(cut)));
  ASSERT_TRUE(await([&] { return client.messages() == 1; }));
  server.send(std::vector<unsigned char>(both.begin() + static_cast<std::ptrdiff_t>(cut), both.end()));
  ASSERT_TRUE(await([&] { return client.messages() == 2; }));
  // Two images from the snapshot and one from the update.
  EXPECT_EQ(client.quotes(), 3u);
  EXPECT_EQ(client.badMessages(), 0u);
  EXPECT_FLOAT_EQ(valueAt(*store.quote(2, 1).kurs(), kvLast), 10.5f);
  EXPECT_FLOAT_EQ(valueAt(*store.quote(2, 2).kurs(), kvLast), 21.25f);
  server.close();
  EXPECT_TRUE(await([&] { return !client.connected(); }));
}

TEST_F(QuoteFeedClientTest, BrokenFrameEndsTheSubscriptionWithoutReadingIt) {
  QuoteFeedClient client(store);
  ASSERT_EQ(client.start("127.0.0.1:" + std::to_string(server.port)), "");
  server.accept();
  // Only 8 bytes follow a header that announces one byte more than the limit. A client waiting for
  // the rest would stay connected, so the link must end on the header alone.
  std::vector<unsigned char> broken(zor::frame::headerSize + 8, 0);
  zor::frame::encodeHeader(zor::frame::maxMessageLength + 1, broken.data());
  server.send(broken);
  EXPECT_TRUE(await([&] { return !client.connected(); }));
  EXPECT_EQ(client.messages(), 0u);
}

TEST(QuoteFeedClientStart, NoServerIsReported) {
  QuoteStore store;
  // start() returns an empty text on success; a refused port and an address without a port both
  // give the same message with the address as passed.
  QuoteFeedClient client(store);
  EXPECT_EQ(client.start("127.0.0.1:1"), "cannot connect to 127.0.0.1:1");
  EXPECT_EQ(client.start("no-port"), "cannot connect to no-port");
}

}  // namespace

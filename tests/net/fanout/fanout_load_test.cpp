// FANOUT under load and faults: many clients, churn, a stalled client and
// concurrent broadcasters. Every loop is bounded in count and time.
#include <gtest/gtest.h>

#include <random>

#include "fanout_fixture.h"

using namespace fanout_test;

namespace {

// Checks that every client receives sequence numbers 0, 1, 2 ... of the given size.
struct InOrder {
  explicit InOrder(std::size_t clients, std::size_t size) : next(clients, 0), messageSize(size) {}
  bool operator()(std::size_t client, const unsigned char* body, std::uint32_t length) {
    // Demanding exactly the next number catches loss, repetition and reordering alike: with 5
    // expected, both 4 and 6 fail.
    if (length != messageSize || sequenceOf(body) != next[client]) {
      error = "client " + std::to_string(client) + " got " + std::to_string(sequenceOf(body)) + " (" +
              std::to_string(length) + " bytes), expected " + std::to_string(next[client]);
      return false;
    }
    ++next[client];
    // Relaxed order is enough because the counter is only a tally and publishes no other data.
    received.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  // The result reaches N only when every client has received 0 to N-1. There must be at least one
  // client, as an empty range has no minimum to dereference.
  std::uint64_t lowest() const { return *std::min_element(next.begin(), next.end()); }
  std::vector<std::uint64_t> next;
  std::size_t messageSize;
  std::atomic<std::uint64_t> received{0};
  std::string error;
};

}  // namespace

TEST(FanoutLoad, FiveHundredClientsReceiveEveryMessageInOrder) {
  std::string pipe = uniquePipe("five");
  TestServer server(pipe, 0);
  ASSERT_TRUE(waitFor([&] { return server.up(); }));
  std::vector<RawClient> clients;
  for (int i = 0; i < 500; ++i) {
    // Every fifth client uses the pipe, so 100 are on the pipe and 400 on TCP.
    clients.push_back(i % 5 == 4 ? RawClient::pipe(pipe) : RawClient::tcp(server.tcpPort()));
    ASSERT_TRUE(clients.back().connected()) << i;
  }
  // Broadcasting waits for all subscriptions, because a client that joined later would miss
  // sequence 0 and fail the order check.
  ASSERT_TRUE(waitFor([&] { return server.subscribers() == 500; }));
  constexpr std::uint64_t messages = 10000;
  // All messages are sent before anyone reads, so 10000 bodies of 24 bytes, 240,000 bytes per
  // client, have to wait in the server or the sockets.
  for (std::uint64_t i = 0; i < messages; ++i) {
    std::string body = numbered(i, 24);
    ASSERT_EQ(server.broadcastMsg(body.data(), body.size(), 0), connOk);
  }
  std::vector<RawClient*> readers;
  for (RawClient& client : clients) readers.push_back(&client);
  InOrder check(readers.size(), 24);
  // std::ref is needed because the atomic member makes InOrder uncopyable, and it also keeps the
  // results in check for the lines below.
  bool complete = collect(readers, std::ref(check), [&] { return check.lowest() == messages; });
  EXPECT_TRUE(complete) << check.error << " lowest " << check.lowest();
  // With the lowest count at 10000, a total of exactly 5,000,000 also shows that no client was
  // given extra messages.
  EXPECT_EQ(check.received.load(), messages * 500);
}

TEST(FanoutLoad, ClientsComingAndGoingDoNotDisturbTheOthers) {
  std::string pipe = uniquePipe("churn");
  TestServer server(pipe, 0);
  ASSERT_TRUE(waitFor([&] { return server.up(); }));
  std::vector<RawClient> stable;
  for (int i = 0; i < 20; ++i)
    stable.push_back(i % 2 ? RawClient::pipe(pipe) : RawClient::tcp(server.tcpPort()));
  ASSERT_TRUE(waitFor([&] { return server.subscribers() == 20; }));

  constexpr std::uint64_t messages = 20000;
  std::atomic<bool> stop{false};
  std::thread broadcaster([&] {
    for (std::uint64_t i = 0; i < messages; ++i) {
      std::string body = numbered(i, 100);
      server.broadcastMsg(body.data(), body.size(), 0);
      // The pause after each 64 messages gives the reading and churning threads a chance to run in
      // between.
      if (i % 64 == 0) std::this_thread::yield();
    }
  });
  std::thread churn([&] {
    // The fixed seed repeats the same choices of transport and behaviour in each run, though the
    // timing still varies.
    std::mt19937 random(12345);
    for (int round = 0; round < 300 && !stop; ++round) {
      // The visitor is closed by its destructor at the end of each round, whichever case was
      // taken.
      RawClient visitor = random() % 2 ? RawClient::pipe(pipe) : RawClient::tcp(server.tcpPort());
      std::string message;
      switch (random() % 3) {
        case 0:
          break;  // leaves at once
        case 1:
          // The result is ignored: whether a message arrives within 20 ms does not matter here.
          visitor.readMessage(&message, 20);
          break;  // reads a little
        case 2:
          // The explicit length is needed because the bytes contain zeros, at which a plain C
          // string would end.
          visitor.send(std::string("\x40\x00\x00", 3));
          break;  // leaves inside a header
      }
    }
  });
  std::vector<RawClient*> readers;
  for (RawClient& client : stable) readers.push_back(&client);
  InOrder check(readers.size(), 100);
  bool complete = collect(readers, std::ref(check), [&] { return check.lowest() == messages; });
  // This ends only the churn thread early; the broadcaster runs through its own count. Both must
  // be joined before the server and the locals they refer to go away.
  stop = true;
  broadcaster.join();
  churn.join();
  EXPECT_TRUE(complete) << check.error << " lowest " << check.lowest();
  // Back at 20, the server has dropped the visitors and kept the stable clients.
  EXPECT_TRUE(waitFor([&] { return server.clients() == 20; }));
}

TEST(FanoutLoad, StalledClientIsDisconnectedAndNamedWhileTheRestGetEverything) {
  std::string pipe = uniquePipe("stall");
  TestServer server(pipe, 0);
  ASSERT_TRUE(waitFor([&] { return server.up(); }));
  // 1 << 20 is 1048576, the figure expected in the error text below.
  constexpr unsigned long long limit = 1 << 20;
  server.tcpServer()->setQueueLimit(limit);
  server.pipeServer()->setQueueLimit(limit);
  RawClient stalled = RawClient::tcp(server.tcpPort(), 4096);  // never reads
  std::vector<RawClient> readers;
  for (int i = 0; i < 10; ++i)
    readers.push_back(i % 2 ? RawClient::pipe(pipe) : RawClient::tcp(server.tcpPort()));
  ASSERT_TRUE(waitFor([&] { return server.subscribers() == 11; }));

  // Capturing starts before the first broadcast, so the notice about the stalled client cannot be
  // printed too early to be seen.
  testing::internal::CaptureStderr();
  constexpr std::uint64_t messages = 20000;  // 20 MB, far over the stalled client's limit
  std::vector<RawClient*> views;
  for (RawClient& client : readers) views.push_back(&client);
  InOrder check(views.size(), 1024);
  // Hands the readers' progress to the broadcaster, which must not read check.next while the
  // collecting thread changes it.
  std::atomic<std::uint64_t> lowest{0};
  std::thread broadcaster([&] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Message i goes out once i is at most lowest + 256, so a reader is at most 257 messages
    // behind: 263,168 body bytes, about a quarter of the limit. Both loops watch the deadline, so
    // the join below returns even if the readers stop.
    for (std::uint64_t i = 0; i < messages && std::chrono::steady_clock::now() < deadline; ++i) {
      // Stay well inside the limit of the clients that do read.
      while (i > lowest.load() + 256 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      std::string body = numbered(i, 1024);
      server.broadcastMsg(body.data(), body.size(), 0);
    }
  });
  bool complete = collect(
      views,
      [&](std::size_t client, const unsigned char* body, std::uint32_t length) {
        bool ok = check(client, body, length);
        lowest = check.lowest();
        return ok;
      },
      [&] { return check.lowest() == messages; });
  broadcaster.join();
  // Skips what the client had already been sent and then finds the end of the link. This comes
  // before the capture is read, so that the disconnection has happened by then.
  EXPECT_TRUE(stalled.waitClosed());
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(complete) << check.error << " lowest " << check.lowest();
  EXPECT_NE(errors.find("client " + stalled.localName() + " exceeded its send queue limit of 1048576 bytes"),
            std::string::npos)
      << errors;
  // Ten remaining clients show that only the stalled one was dropped.
  EXPECT_TRUE(waitFor([&] { return server.clients() == 10; }));
}

TEST(FanoutLoad, ConcurrentBroadcastsNeverInterleaveMessages) {
  std::string pipe = uniquePipe("concurrent");
  TestServer server(pipe, 0);
  ASSERT_TRUE(waitFor([&] { return server.up(); }));
  std::vector<RawClient> clients;
  for (int i = 0; i < 6; ++i)
    clients.push_back(i % 2 ? RawClient::pipe(pipe) : RawClient::tcp(server.tcpPort()));
  ASSERT_TRUE(waitFor([&] { return server.subscribers() == 6; }));

  constexpr int threads = 4;
  constexpr std::uint64_t perThread = 5000;
  std::vector<std::thread> broadcasters;
  // t is captured by value, since the loop variable changes while the threads are running.
  for (int t = 0; t < threads; ++t)
    broadcasters.emplace_back([&, t] {
      for (std::uint64_t i = 0; i < perThread; ++i) {
        // Body: thread, sequence, then a length that varies, filled with the thread's letter.
        std::string body = numbered(i, 16 + (i * 37 + t * 11) % 3000);
        // The first 8 bytes keep the sequence. Bodies have at least 16 bytes, so index 8 and the
        // fill from 9 are within range.
        body[8] = static_cast<char>(t);
        std::fill(body.begin() + 9, body.end(), static_cast<char>('A' + t));
        // Odd messages are framed by the server and even ones arrive as a ready block, so both
        // ways of broadcasting compete with each other.
        if (i % 2) {
          server.broadcastMsg(body.data(), body.size(), 0);
        } else {
          std::string block = framed(body);
          server.broadcast(block.data(), block.size(), 0);
        }
      }
    });
  std::vector<RawClient*> readers;
  for (RawClient& client : clients) readers.push_back(&client);
  // Order is promised only within one broadcasting thread, so each client has a separate counter
  // per thread.
  std::vector<std::vector<std::uint64_t>> next(readers.size(), std::vector<std::uint64_t>(threads, 0));
  std::atomic<std::uint64_t> total{0};
  std::string error;
  bool complete = collect(
      readers,
      [&](std::size_t client, const unsigned char* body, std::uint32_t length) {
        int t = body[8];
        // The length is worked out again from the content: thread 2, sequence 100 gives 3722 %
        // 3000 = 722, plus 16 is 738. Bytes mixed in from another thread's message would break the
        // length or the letter check.
        bool whole = t >= 0 && t < threads && length == 16 + (sequenceOf(body) * 37 + t * 11) % 3000 &&
                     std::all_of(body + 9, body + length, [t](unsigned char c) { return c == 'A' + t; });
        if (!whole || sequenceOf(body) != next[client][t]) {
          error = "client " + std::to_string(client) + " got a broken or misplaced message";
          return false;
        }
        ++next[client][t];
        ++total;
        return true;
      },
      [&] { return total.load() == readers.size() * threads * perThread; });
  for (std::thread& b : broadcasters) b.join();
  EXPECT_TRUE(complete) << error << " total " << total.load();
}

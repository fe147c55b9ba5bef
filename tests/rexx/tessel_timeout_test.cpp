// TesselClient time-outs, cancel and last error: a server that accepts and
// never answers, one that never answers a request, one that hangs up, a
// refused connect, and a cancel from another thread.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <chrono>
#include <thread>

#include "fake_server.h"
#include "tests/support/silent_listener.h"
#include "zor/tesselclient.h"

using namespace rexx_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

using zor_test::SilentListener;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class SilentRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(server.listeningPort(), 0);
    ASSERT_EQ(client.connect(server.host().c_str()), 0u);
    // The server takes requests and never answers them (no script).
  }
  FakeMarketServer server;
  TesselClient client{0};
};

}  // namespace

TEST(TesselClientTimeout, DefaultsToTenSeconds) {
  TesselClient client(0);
  EXPECT_EQ(client.timeout(), 10s);
  EXPECT_EQ(client.lastError(), 0u);
  EXPECT_EQ(client.lastErrorText(), "");
}

TEST(TesselClientTimeout, ConnectToAServerThatNeverAnswersEndsAtTheLimit) {
  SilentListener listener;
  TesselClient client(0);
  client.setTimeout(300ms);
  Clock::time_point start = Clock::now();
  EXPECT_EQ(client.connect(listener.host().c_str()), 640u);
  double took = secondsSince(start);
  EXPECT_GE(took, 0.29);
  EXPECT_LT(took, 1.5);
  EXPECT_EQ(client.lastError(), 640u);
  EXPECT_EQ(client.lastErrorText(), "TIMEOUT");
}

TEST_F(SilentRequests, ARequestPastTheLimitFailsAndClosesTheSession) {
  client.setTimeout(300ms);
  Clock::time_point start = Clock::now();
  EXPECT_EQ(client.requestStockCount(2), 0);
  double took = secondsSince(start);
  EXPECT_GE(took, 0.29);
  EXPECT_LT(took, 1.5);
  EXPECT_EQ(client.lastError(), 640u);
  EXPECT_EQ(client.lastErrorText(), "TIMEOUT");

  // Closed: the next request fails at once with the same failure.
  start = Clock::now();
  EXPECT_FALSE(client.requestStocks(2, 0, 0, 0, 5));
  EXPECT_LT(secondsSince(start), 0.1);
  EXPECT_EQ(client.lastError(), 640u);

  // A new connect opens it again (to a server that answers), and the last
  // error stays until the next failure.
  FakeMarketServer answering;
  answering.setScript([](const zor::tessel::Header& h, const std::string&) {
    return std::vector<Bytes>{replyMessage(h.transaction, h.type, Bytes{42, 0})};
  });
  ASSERT_EQ(client.connect(answering.host().c_str()), 0u);
  EXPECT_EQ(client.requestStockCount(2), 42);
  EXPECT_EQ(client.lastError(), 640u);
}

TEST_F(SilentRequests, CancelFromAnotherThreadEndsTheCallPromptly) {
  client.setTimeout(0ms);  // no limit: only the cancel ends it
  Clock::time_point cancelledAt;
  std::thread canceller([&] {
    std::this_thread::sleep_for(200ms);
    cancelledAt = Clock::now();
    client.cancel();
  });
  EXPECT_FALSE(client.requestStocks(2, 0, 0, 0, 5));
  Clock::time_point ended = Clock::now();
  canceller.join();
  EXPECT_LT(std::chrono::duration<double>(ended - cancelledAt).count(), 0.5);
  EXPECT_EQ(client.lastError(), 95u);
  EXPECT_EQ(client.lastErrorText(), "INTERRUPTED");

  // Every later call fails at once until the cancel is taken back.
  FakeMarketServer second;
  EXPECT_EQ(client.connect(second.host().c_str()), 95u);
  client.resetCancel();
  EXPECT_EQ(client.connect(second.host().c_str()), 0u);
}

TEST(TesselClientLastError, NamesTheFailureOfConnect) {
  // Refused: a port that was just free.
  int port = 0;
  {
    SilentListener taken;
    port = std::stoi(taken.host().substr(10));
  }
  TesselClient refused(0);
  EXPECT_EQ(refused.connect(("127.0.0.1:" + std::to_string(port)).c_str()), 111u);
  EXPECT_EQ(refused.lastError(), 111u);
  EXPECT_EQ(refused.lastErrorText(), "connection refused");

  // A server that takes the first question and hangs up (after reading it,
  // so the close is an orderly one).
  SilentListener listener;
  std::thread hangUp([&] {
    int accepted = ::accept(listener.socket(), nullptr, nullptr);
    if (accepted < 0) return;
    char question[256];
    (void)::recv(accepted, question, sizeof question, 0);
    ::close(accepted);
  });
  TesselClient closed(0);
  EXPECT_EQ(closed.connect(listener.host().c_str()), 109u);
  hangUp.join();
  EXPECT_EQ(closed.lastErrorText(), "connection closed by the server");

  FakeMarketServer server;
  server.setIdentificationAnswer("5");
  TesselClient unidentified(1);
  EXPECT_EQ(unidentified.connect(server.host().c_str()), 5u);
  EXPECT_EQ(unidentified.lastErrorText(), "identification refused");
}

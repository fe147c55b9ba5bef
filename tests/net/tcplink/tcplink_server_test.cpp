// TCPLinkServer: the accept loop, a thread with a 64 KiB stack per client,
// stopping a blocked accept, and the ways the loop ends in state 2.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "tests/support/loopback_client.h"
#include "tests/support/running_server.h"
#include "tests/support/thread_stack.h"
#include "tests/support/wait_for.h"
#include "zor/connect.h"
#include "zor/tcplink.h"

namespace {

using zor_test::waitFor;

// Answers the client's first message with "echo: " + message, then lets the
// client join the broadcasts.
class EchoServer : public TCPLinkServer {
 public:
  // The tests pass 0 and then ask listeningPort() for the port the system picked, so parallel runs
  // don't collide.
  explicit EchoServer(long port) : TCPLinkServer(port) {}
  // Called here and not left to the base class: by the time that destructor runs, stackSize is
  // gone and handleClient no longer resolves to this override, while a client thread could still
  // be using both.
  ~EchoServer() override { closeClients(); }
  void handleClient(void* client) override {
    auto* connection = static_cast<ServerConnection*>(client);
    // Each client's thread stores here, so the member is atomic and the last store wins. It is set
    // before the reply goes out: whoever has read a reply can rely on it.
    stackSize = zor_test::currentThreadStackSize();
    char buffer[256];
    unsigned long got = 0;
    // A message longer than the 256 bytes doesn't give connOk, so it ends the handler without an
    // echo, just as a lost link does.
    if (connection->readMsg(buffer, sizeof buffer, &got) != connOk) return;
    std::string reply = "echo: " + std::string(buffer, got);
    connection->writeMsg(reply.data(), reply.size());
  }
  std::atomic<size_t> stackSize{0};
};

using zor_test::RunningServer;

// Failure comes back as text so that a mismatch shows up in EXPECT_EQ. A message over 256 bytes
// counts as failed too, since the read then reports more data.
std::string readOne(Connection& link) {
  char buffer[256];
  unsigned long got = 0;
  if (connReadMsg(link, buffer, sizeof buffer, &got) != connOk) return "<failed>";
  return std::string(buffer, got);
}

bool refusesConnections(long port) {
  const int probe = zor_test::connectLoopback(port);
  if (probe >= 0) ::close(probe);
  return probe < 0;
}

}  // namespace

TEST(TCPLinkServer, EachClientRunsOnItsOwnSmallThreadThenJoinsBroadcasts) {
  EchoServer server(0);
  RunningServer running(server);
  ASSERT_TRUE(waitFor([&] { return server.listeningPort() != 0; }));
  EXPECT_EQ(server.state(), 1);
  std::string address = "localhost:" + std::to_string(server.listeningPort());
  Connection first, second;
  ASSERT_EQ(connOpen(first, address.c_str()), connOk);
  ASSERT_EQ(connOpen(second, address.c_str()), connOk);
  unsigned long written = 0;
  // The link opened last speaks first, and the replies are read the other way round: each must get
  // the answer to its own message.
  ASSERT_EQ(connWriteMsg(second, "two", 3, &written), connOk);
  ASSERT_EQ(connWriteMsg(first, "one", 3, &written), connOk);
  EXPECT_EQ(readOne(first), "echo: one");
  EXPECT_EQ(readOne(second), "echo: two");
  EXPECT_EQ(server.stackSize.load(), TCPLinkServer::clientStackSize);

  // The echo can arrive while handleClient is still returning. A broadcast sent before both
  // clients have joined would miss one of them, and the read below would not get its tick.
  ASSERT_TRUE(waitFor([&] { return server.subscriberCount() == 2; }));
  ASSERT_EQ(server.broadcastMsg("tick", 4, 0), connOk);
  EXPECT_EQ(readOne(first), "tick");
  EXPECT_EQ(readOne(second), "tick");

  connClose(first);
  ASSERT_TRUE(waitFor([&] { return server.clientCount() == 1; }));
}

// Joins the broadcasts first, lets the test broadcast while it is still in
// handleClient, then writes its snapshot: the client must get both, in the
// order they were queued.
class SnapshotServer : public TCPLinkServer {
 public:
  SnapshotServer() : TCPLinkServer(0) {}
  ~SnapshotServer() override { closeClients(); }
  void handleClient(void* client) override {
    auto* connection = static_cast<ServerConnection*>(client);
    // The flag goes up after the join has returned, so a test that sees it knows a broadcast will
    // reach this client.
    connection->joinBroadcasts();
    joined = true;
    // The wait is bounded: if the test never broadcasts, the thread returns without a snapshot and
    // doesn't hang.
    if (!waitFor([this] { return broadcastDone.load(); })) return;
    connection->writeMsg("snapshot", 8);
  }
  std::atomic<bool> joined{false}, broadcastDone{false};
};

TEST(TCPLinkServer, ClientJoinedInsideHandleClientMissesNoBroadcast) {
  SnapshotServer server;
  RunningServer running(server);
  ASSERT_TRUE(waitFor([&] { return server.listeningPort() != 0; }));
  Connection link;
  ASSERT_EQ(connOpen(link, ("localhost:" + std::to_string(server.listeningPort())).c_str()), connOk);
  ASSERT_TRUE(waitFor([&] { return server.joined.load(); }));
  ASSERT_EQ(server.broadcastMsg("round", 5, 0), connOk);
  // Set after broadcastMsg has returned, so "round" is queued before handleClient may write
  // "snapshot". Set earlier, the two could arrive in either order.
  server.broadcastDone = true;
  EXPECT_EQ(readOne(link), "round");
  EXPECT_EQ(readOne(link), "snapshot");
}

TEST(TCPLinkServer, StoppingEndsABlockedAcceptAndClosesTheListeningSocket) {
  EchoServer server(0);
  IThread thread;
  thread.start([&] { server.run(); });
  ASSERT_TRUE(waitFor([&] { return server.listeningPort() != 0; }));
  // Kept before the stop, because listeningPort() gives 0 once the loop has ended.
  long port = server.listeningPort();
  server.stopAcceptClients();
  thread.join();  // the accept loop has ended
  EXPECT_EQ(server.state(), 2);
  EXPECT_EQ(server.listeningPort(), 0);
  EXPECT_TRUE(refusesConnections(port));
}

TEST(TCPLinkServer, StoppedBeforeRunNeverAccepts) {
  EchoServer server(0);
  server.stopAcceptClients();
  // Runs on the test's own thread: if the earlier stop were forgotten, accept would block here and
  // the test would hang.
  EXPECT_EQ(server.run(), connOk);
  EXPECT_EQ(server.state(), 2);
  EXPECT_EQ(server.listeningPort(), 0);
}

TEST(TCPLinkServer, PortInUseEndsInStateTwo) {
  EchoServer holder(0);
  RunningServer running(holder);
  ASSERT_TRUE(waitFor([&] { return holder.listeningPort() != 0; }));
  // The port belongs to the holder, which goes on listening until the end of the test.
  EchoServer second(holder.listeningPort());
  second.run();  // bind fails: returns at once
  EXPECT_EQ(second.state(), 2);
}

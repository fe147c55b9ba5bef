// multiServer: both transports fed by the same broadcasts, what handleClient
// sees, the option, a TCP port in use, destruction, malformed input.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <memory>

#include "fanout_fixture.h"
#include "zor/connframe.h"

using namespace fanout_test;

namespace {

// Checks a server that feeds TCP and pipe clients from the same broadcasts, from before its
// servers exist until after its destruction. The tests follow one pattern: wait until the server
// is up, connect, wait for the subscriber count, broadcast, then compare what each link reads.
// That wait matters, because a broadcast reaches only clients that have already joined. Library
// connections are read through a helper that joins the pieces of a long message, while raw sockets
// serve where a test sends malformed bytes or never reads.
std::string readOne(Connection& link) {
  std::string message;
  char buffer[4096];
  unsigned long got = 0;
  unsigned long rc;
  // connErrorMoreData means that this piece is valid and more of the same message follows. A body
  // of 100000 bytes takes 24 full pieces of 4096 and a last one of 1696.
  while ((rc = connReadMsg(link, buffer, sizeof buffer, &got)) == connErrorMoreData)
    message.append(buffer, got);
  // A failure becomes text that matches no expected message, so the comparison fails and shows the
  // code.
  if (rc != connOk) return "<failed " + std::to_string(rc) + ">";
  return message.append(buffer, got);
}

// A listening TCP socket that keeps a port taken.
struct PortHolder {
  PortHolder() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 1);
    socklen_t size = sizeof address;
    // Binding to port 0 lets the system choose a free port, which has to be read back here, in
    // network byte order.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
  }
  ~PortHolder() { ::close(fd); }
  int fd;
  long port;
};

}  // namespace

TEST(MultiServer, BroadcastBeforeTheServersExistReachesNobody) {
  TestServer server(uniquePipe("early"), 0);
  // Having no receivers is not an error: the call still answers connOk.
  EXPECT_EQ(server.broadcastMsg("early", 5, 0), connOk);
  ASSERT_TRUE(waitFor([&] { return server.up(); }));
}

TEST(MultiServer, TcpAndPipeClientsGetTheSameWholeMessagesInOrder) {
  std::string pipe = uniquePipe("both");
  TestServer server(pipe, 0);
  ASSERT_TRUE(waitFor([&] { return server.up(); }));
  std::string tcpAddress = "127.0.0.1:" + std::to_string(server.tcpPort());
  Connection links[4];
  // The form of the address selects the transport: links 0 and 1 use TCP, 2 and 3 the pipe.
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(connOpen(links[i], i < 2 ? tcpAddress.c_str() : pipe.c_str()), connOk);
  ASSERT_TRUE(waitFor([&] { return server.subscribers() == 4; }));

  std::string big(100000, 'B');  // arrives through the continuation rule
  // The different last byte makes a lost or misplaced tail visible.
  big.back() = 'E';
  ASSERT_EQ(server.broadcastMsg("first", 5, 0), connOk);
  ASSERT_EQ(server.broadcastMsg(big.data(), big.size(), 0), connOk);
  // One block holds three messages, and the empty one in the middle must arrive as a message of
  // its own.
  std::string block = framed("b1") + framed("") + framed("b3");
  ASSERT_EQ(server.broadcast(block.data(), block.size(), 0), connOk);
  std::string bad = framed("whole") + "\x09\x00\x00\x00part";
  // A block is accepted or refused as a whole, so the complete message at its start must not go
  // out either. The reads below confirm this.
  EXPECT_EQ(server.broadcast(bad.data(), bad.size(), 0), connErrorInvalidParameter);
  // One byte over the limit is the smallest length that has to be refused.
  std::string tooLong(zor::frame::maxMessageLength + 1, 'x');
  EXPECT_EQ(server.broadcastMsg(tooLong.data(), tooLong.size(), 0), connErrorInvalidParameter);
  ASSERT_EQ(server.broadcastMsg("last", 4, 0), connOk);

  for (Connection& link : links) {
    EXPECT_EQ(readOne(link), "first");
    EXPECT_EQ(readOne(link), big);
    EXPECT_EQ(readOne(link), "b1");
    EXPECT_EQ(readOne(link), "");
    EXPECT_EQ(readOne(link), "b3");
    EXPECT_EQ(readOne(link), "last");  // nothing of the refused block or message
  }
}

TEST(MultiServer, HandshakeRunsBeforeTheClientJoinsBroadcasts) {
  std::string pipe = uniquePipe("hand");
  TestServer server(pipe, 0, TestServer::Mode::handshake);
  ASSERT_TRUE(waitFor([&] { return server.up(); }));
  std::atomic<bool> stop{false};
  std::thread ticker([&] {
    // The ticks run all through the handshakes, so a client that joined too early would read one
    // before its answer. 200000 rounds of at least 200 microseconds bound the thread at 40 seconds
    // or more.
    for (int i = 0; !stop && i < 200000; ++i) {
      server.broadcastMsg("tick", 4, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  for (const std::string& address : {"127.0.0.1:" + std::to_string(server.tcpPort()), pipe}) {
    Connection link;
    ASSERT_EQ(connOpen(link, address.c_str()), connOk);
    unsigned long written = 0;
    ASSERT_EQ(connWriteMsg(link, "client 7", 8, &written), connOk);
    EXPECT_EQ(readOne(link), "hello client 7");  // never a tick before the answer
    // Reading a tick after the answer shows that the client joined the broadcasts once
    // handleClient had returned.
    EXPECT_EQ(readOne(link), "tick");
  }
  stop = true;
  ticker.join();
}

TEST(MultiServer, OptionSendsToOneClientInOrderWithTheBroadcasts) {
  std::string pipe = uniquePipe("option");
  TestServer server(pipe, 0);
  ASSERT_TRUE(waitFor([&] { return server.up(); }));
  Connection tcpLink, pipeLink;
  ASSERT_EQ(connOpen(tcpLink, ("127.0.0.1:" + std::to_string(server.tcpPort())).c_str()), connOk);
  // Connecting one client at a time fixes the order of the recorded ids, so ids[0] is the TCP
  // client and ids[1] the pipe client.
  ASSERT_TRUE(waitFor([&] { return server.subscribers() == 1; }));
  ASSERT_EQ(connOpen(pipeLink, pipe.c_str()), connOk);
  ASSERT_TRUE(waitFor([&] { return server.subscribers() == 2; }));
  std::vector<unsigned long> ids = server.clientIds();
  ASSERT_EQ(ids.size(), 2u);
  unsigned long tcpId = ids[0], pipeId = ids[1];
  EXPECT_NE(tcpId, pipeId);

  server.broadcastMsg("all 1", 5, 0);
  // Messages for one client are mixed with those for all, so each link must show its own messages
  // in their place and none of the other's.
  EXPECT_EQ(server.broadcastMsg("to pipe", 7, pipeId), connOk);
  EXPECT_EQ(server.broadcastMsg("to tcp", 6, tcpId), connOk);
  std::string block = framed("tcp block");
  EXPECT_EQ(server.broadcast(block.data(), block.size(), tcpId), connOk);
  server.broadcastMsg("all 2", 5, 0);
  EXPECT_EQ(readOne(tcpLink), "all 1");
  EXPECT_EQ(readOne(tcpLink), "to tcp");
  EXPECT_EQ(readOne(tcpLink), "tcp block");
  EXPECT_EQ(readOne(tcpLink), "all 2");
  EXPECT_EQ(readOne(pipeLink), "all 1");
  EXPECT_EQ(readOne(pipeLink), "to pipe");
  EXPECT_EQ(readOne(pipeLink), "all 2");

  connClose(tcpLink);
  // The server has to notice the closed link first; only then is the id unknown and the broadcast
  // refused.
  ASSERT_TRUE(waitFor([&] { return server.clients() == 1; }));
  EXPECT_EQ(server.broadcastMsg("gone", 4, tcpId), connErrorLinkClosed);
}

TEST(MultiServer, PortInUseLeavesTcpInStateTwoWhilePipeClientsReceive) {
  // Declared before the server and so destroyed after it, which keeps the port taken for the
  // server's whole life.
  PortHolder holder;
  std::string pipe = uniquePipe("inuse");
  TestServer server(pipe, holder.port);
  // The null check comes first because the TCP server may not have been created yet when polling
  // begins.
  ASSERT_TRUE(waitFor([&] { return server.tcpServer() != nullptr && server.tcpServer()->state() == 2; }));
  // pipeUp() is used instead of up(), which asks for both transports.
  ASSERT_TRUE(waitFor([&] { return server.pipeUp(); }));
  Connection link;
  ASSERT_EQ(connOpen(link, pipe.c_str()), connOk);
  ASSERT_TRUE(waitFor([&] { return server.subscribers() == 1; }));
  EXPECT_EQ(server.broadcastMsg("still served", 12, 0), connOk);
  EXPECT_EQ(readOne(link), "still served");
}

TEST(MultiServer, DestructionWithClientsAndQueuedBroadcastsEndsEverything) {
  std::string pipe = uniquePipe("destroy");
  auto server = std::make_unique<TestServer>(pipe, 0);
  ASSERT_TRUE(waitFor([&] { return server->up(); }));
  // The port is kept because it is needed after the server is gone.
  long port = server->tcpPort();
  std::vector<RawClient> clients;
  for (int i = 0; i < 10; ++i) clients.push_back(RawClient::tcp(port, 4096));
  for (int i = 0; i < 10; ++i) clients.push_back(RawClient::pipe(pipe));
  ASSERT_TRUE(waitFor([&] { return server->subscribers() == 20; }));
  std::string body(64 * 1024, 'p');
  // 200 bodies of 65536 bytes make 13,107,200 bytes per client with nobody reading, so destruction
  // begins with data still waiting.
  for (int i = 0; i < 200; ++i) server->broadcastMsg(body.data(), body.size(), 0);  // nobody reads

  // Destruction runs on another thread so that the test can put a time limit on waiting for it.
  auto destroyed = std::async(std::launch::async, [&] { server.reset(); });
  ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  for (RawClient& client : clients) EXPECT_TRUE(client.waitClosed());
  // Nothing may remain of either transport: the port refuses a new connection and the pipe's
  // socket file is gone.
  EXPECT_FALSE(RawClient::tcp(port).connected());
  EXPECT_NE(access(pipePath(pipe).c_str(), F_OK), 0);
}

TEST(MultiServer, MalformedInputClosesOnlyThatLink) {
  std::string pipe = uniquePipe("malformed");
  TestServer server(pipe, 0);
  ASSERT_TRUE(waitFor([&] { return server.up(); }));
  RawClient oversized = RawClient::tcp(server.tcpPort());
  RawClient cutOff = RawClient::pipe(pipe);
  RawClient good = RawClient::tcp(server.tcpPort());
  ASSERT_TRUE(waitFor([&] { return server.subscribers() == 3; }));

  // Four bytes of 0xff read as the length 4294967295 in either byte order, far more than a message
  // may have.
  oversized.send(std::string("\xff\xff\xff\xff", 4) + "data");
  // The header announces more than the four bytes that follow, so the close cuts the message off.
  // The explicit length keeps the zero bytes in the string.
  cutOff.send(std::string("\x10\x00\x00\x00", 4) + "half");
  cutOff.close();
  EXPECT_TRUE(oversized.waitClosed());
  // Falling from 3 to 1 shows that both bad links were dropped, and the broadcast then proves that
  // the good one still works.
  ASSERT_TRUE(waitFor([&] { return server.clients() == 1; }));
  server.broadcastMsg("for the good one", 16, 0);
  std::string message;
  ASSERT_TRUE(good.readMessage(&message));
  EXPECT_EQ(message, "for the good one");
}

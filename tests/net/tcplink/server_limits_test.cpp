// The limits a ConnServer puts on hostile or careless peers, on a real
// TCPLinkServer over loopback: the total of all send queues (the clients
// furthest behind go first), the time one message may take to arrive, and
// the number of clients.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_client.h"
#include "tests/support/running_server.h"
#include "tests/support/wait_for.h"
#include "zor/connect.h"
#include "zor/connframe.h"
#include "zor/tcplink.h"

namespace {

using zor_test::RunningServer;
using zor_test::waitFor;

// Counts the whole messages its clients send; the client joins the
// broadcasts once it has sent "join" (or at once with joinAtOnce).
class CountingServer : public TCPLinkServer {
 public:
  explicit CountingServer(bool joinAtOnce) : TCPLinkServer(0), m_joinAtOnce(joinAtOnce) {}
  ~CountingServer() override { closeClients(); }
  void handleClient(void* client) override {
    auto* connection = static_cast<ServerConnection*>(client);
    if (m_joinAtOnce) return;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
      unsigned long got = 0;
      unsigned long rc = connection->readMsg(buffer.data(), buffer.size(), &got);
      if (rc != connOk && rc != connErrorMoreData) return;
      if (rc == connOk) ++messages;
    }
  }
  std::atomic<int> messages{0};

 private:
  bool m_joinAtOnce;
};

int rawConnect(long port, int receiveBuffer = 0) {
  const int fd = zor_test::connectLoopback(port, receiveBuffer);
  if (fd < 0) return -1;
  timeval wait{30, 0};  // no read in these tests waits for ever
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  return fd;
}

// Reads until the server closes the link (true) or the bytes limit or the
// receive time-out is reached (false); *bytes gets what arrived.
bool readsToTheEnd(int fd, std::size_t limit, std::size_t* bytes) {
  *bytes = 0;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n == 0) return true;
    if (n < 0) return errno == ECONNRESET;
    *bytes += static_cast<std::size_t>(n);
    if (*bytes >= limit) return false;
  }
}

bool closedByServer(int fd) {
  std::size_t bytes = 0;
  return readsToTheEnd(fd, 1, &bytes);
}

// Standard error goes to a file while the object lives; text() reads what
// has been written so far (lines may come from the server's threads later
// than the event a test waits for).
class StderrFile {
 public:
  StderrFile() : m_saved(::dup(2)), m_file(std::tmpfile()) {
    std::fflush(stderr);
    ::dup2(fileno(m_file), 2);
  }
  ~StderrFile() {
    std::fflush(stderr);
    ::dup2(m_saved, 2);
    ::close(m_saved);
    std::fclose(m_file);
  }
  std::string text() {
    std::fflush(stderr);
    std::string out;
    char buffer[4096];
    for (off_t at = 0;;) {
      ssize_t n = ::pread(fileno(m_file), buffer, sizeof buffer, at);
      if (n <= 0) return out;
      out.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }
  bool shows(const std::string& what) {
    return waitFor([&] { return text().find(what) != std::string::npos; }, 30);
  }

 private:
  int m_saved;
  FILE* m_file;
};

std::string framedHeader(std::uint32_t length) {
  unsigned char header[zor::frame::headerSize];
  zor::frame::encodeHeader(length, header);
  return std::string(reinterpret_cast<char*>(header), sizeof header);
}

}  // namespace

TEST(ServerLimits, AllQueuesTogetherStayBoundedAndTheFurthestBehindGoFirst) {
  // Ten clients with tiny receive buffers, a total bound of 16 MiB, far below
  // what any one client may queue (64 MiB). 12 MiB of broadcasts fit; client
  // 0 reads them, the nine others read nothing; 12 MiB more put the nine 24
  // MiB behind, so they are cut, furthest behind first, and client 0 is not.
  constexpr int clients = 10;
  constexpr std::size_t half = 12u << 20;
  CountingServer server(true);
  server.setTotalQueueLimit(16u << 20);
  EXPECT_EQ(server.totalQueueLimit(), 16u << 20);
  RunningServer running(server);
  ASSERT_TRUE(waitFor([&] { return server.listeningPort() != 0; }));
  std::vector<int> links;
  for (int i = 0; i < clients; ++i) links.push_back(rawConnect(server.listeningPort(), 4096));
  ASSERT_TRUE(waitFor([&] { return server.subscriberCount() == clients; }));
  std::vector<unsigned char> message(64 * 1024 - zor::frame::headerSize);
  auto broadcastHalf = [&] {
    for (std::size_t sent = 0; sent < half; sent += 64 * 1024)
      ASSERT_EQ(server.broadcastMsg(message.data(), message.size(), 0), connOk);
  };
  StderrFile errors;
  broadcastHalf();
  std::size_t bytes = 0;
  ASSERT_FALSE(readsToTheEnd(links[0], half - 64 * 1024, &bytes));
  broadcastHalf();
  ASSERT_TRUE(waitFor([&] { return server.subscriberCount() == 1; }, 30));
  std::string lines = errors.text();
  std::size_t cut = 0;
  for (std::size_t at = lines.find("total limit of 16777216 bytes"); at != std::string::npos;
       at = lines.find("total limit of 16777216 bytes", at + 1))
    ++cut;
  EXPECT_EQ(cut, static_cast<std::size_t>(clients - 1)) << lines;
  ConnServer::Statistics statistics = server.statistics();  // what an operator's status shows
  EXPECT_EQ(statistics.cutTotalLimit, static_cast<unsigned long long>(clients - 1));
  EXPECT_EQ(statistics.subscribers, 1u);
  EXPECT_LE(statistics.queuedBytes, 16u << 20);
  EXPECT_FALSE(readsToTheEnd(links[0], half, &bytes)) << "the client that kept up was cut after " << bytes;
  for (int fd : links) ::close(fd);
}

TEST(ServerLimits, AMessageMustArriveWithinTheFrameTimeLimit) {
  CountingServer server(false);
  server.setFrameTimeLimit(300);
  RunningServer running(server);
  ASSERT_TRUE(waitFor([&] { return server.listeningPort() != 0; }));
  long port = server.listeningPort();

  int idle = rawConnect(port);  // sends nothing: never limited
  int stalled = rawConnect(port);
  std::string partial = framedHeader(1u << 20) + std::string(1000, 'x');
  ASSERT_EQ(::send(stalled, partial.data(), partial.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(partial.size()));
  StderrFile errors;
  EXPECT_TRUE(closedByServer(stalled));
  EXPECT_TRUE(errors.shows("sent no whole message within 300 ms"));
  EXPECT_EQ(server.statistics().cutFrameTime, 1u);

  // A message in two parts 50 ms apart is well within the limit.
  int slow = rawConnect(port);
  std::string message = framedHeader(5) + "hello";
  ASSERT_EQ(::send(slow, message.data(), 7, MSG_NOSIGNAL), 7);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(::send(slow, message.data() + 7, message.size() - 7, MSG_NOSIGNAL), 2);
  ASSERT_TRUE(waitFor([&] { return server.messages.load() == 1; }, 30));

  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(server.clientCount(), 2u) << "the idle and the slow client stay";
  for (int fd : {idle, stalled, slow}) ::close(fd);
}

TEST(ServerLimits, ClientsBeyondTheMaximumAreRefused) {
  CountingServer server(false);
  server.setMaxClients(2);
  RunningServer running(server);
  ASSERT_TRUE(waitFor([&] { return server.listeningPort() != 0; }));
  long port = server.listeningPort();
  int first = rawConnect(port);
  int second = rawConnect(port);
  ASSERT_TRUE(waitFor([&] { return server.clientCount() == 2; }));
  StderrFile errors;
  int third = rawConnect(port);
  EXPECT_TRUE(closedByServer(third));
  EXPECT_TRUE(errors.shows("maximum of 2 clients"));
  EXPECT_EQ(server.statistics().refusedMaxClients, 1u);
  EXPECT_EQ(server.statistics().clients, 2u);
  ::close(first);
  ASSERT_TRUE(waitFor([&] { return server.clientCount() == 1; }));
  int fourth = rawConnect(port);
  ASSERT_TRUE(waitFor([&] { return server.clientCount() == 2; }));
  std::string message = framedHeader(2) + "ok";
  ASSERT_EQ(::send(fourth, message.data(), message.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(message.size()));
  EXPECT_TRUE(waitFor([&] { return server.messages.load() == 1; }, 30));
  for (int fd : {second, third, fourth}) ::close(fd);
}

// With an idle limit a link must speak within it; at the maximum (in all or
// of one host) the link idle longest makes room, and a new client is
// refused only when every link has spoken.
TEST(ServerLimits, IdleLinksTimeOutAndMakeRoomForNewClients) {
  CountingServer server(false);
  server.setIdleLimit(400);
  server.setMaxClients(3);
  RunningServer running(server);
  ASSERT_TRUE(waitFor([&] { return server.listeningPort() != 0; }));
  long port = server.listeningPort();
  const std::string hello = framedHeader(2) + "hi";
  StderrFile errors;

  int silent = rawConnect(port);
  EXPECT_TRUE(closedByServer(silent));  // within the limit, not the receive time-out of 30 s
  EXPECT_TRUE(errors.shows("sent nothing within 400 ms of connecting"));

  server.setIdleLimit(60000);  // from here on links go only to make room
  int spoke = rawConnect(port);
  ASSERT_EQ(::send(spoke, hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
  ASSERT_TRUE(waitFor([&] { return server.messages.load() == 1; }, 30));
  int idleOld = rawConnect(port);
  int idleNew = rawConnect(port);
  ASSERT_TRUE(waitFor([&] { return server.clientCount() == 3; }));
  int fresh = rawConnect(port);  // the server is full: the oldest idle link goes
  EXPECT_TRUE(closedByServer(idleOld));
  ASSERT_EQ(::send(fresh, hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
  ASSERT_EQ(::send(idleNew, hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
  ASSERT_TRUE(waitFor([&] { return server.messages.load() == 3; }, 30));
  EXPECT_TRUE(errors.shows("idle longest was dropped for a new client (3 clients at most)"));
  int refused = rawConnect(port);  // all three have spoken
  EXPECT_TRUE(closedByServer(refused));
  EXPECT_TRUE(errors.shows("maximum of 3 clients"));
  for (int fd : {silent, spoke, idleOld, idleNew, fresh, refused}) ::close(fd);

  server.setMaxClients(100);
  server.setMaxClientsPerPeer(1);
  ASSERT_TRUE(waitFor([&] { return server.clientCount() == 0; }));
  int one = rawConnect(port);
  ASSERT_TRUE(waitFor([&] { return server.clientCount() == 1; }));
  int two = rawConnect(port);  // the same host: the idle one gives way
  EXPECT_TRUE(closedByServer(one));
  ASSERT_EQ(::send(two, hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
  ASSERT_TRUE(waitFor([&] { return server.messages.load() == 4; }, 30));
  int three = rawConnect(port);
  EXPECT_TRUE(closedByServer(three));
  EXPECT_TRUE(errors.shows("the host already has its maximum of 1 clients"));
  for (int fd : {one, two, three}) ::close(fd);
}

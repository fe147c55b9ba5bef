// Test helpers for FANOUT (fanout_fixture.h).
#include "fanout_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/pipelink/pipe_path.h"
#include "tests/support/loopback_client.h"
#include "zor/connframe.h"
#include "zor/pipelink.h"

namespace fanout_test {

// Gives the tests a server and raw socket clients, so that what travels over the link can be
// checked without the library's own client code. A test makes a unique pipe name, starts a
// TestServer, waits until it reports being up, connects RawClients and waits for the subscriber
// count before it broadcasts. Received bytes are then parsed either one client at a time by
// readMessage or for many clients by collect. Both keep their place in the client's buffer and
// taken offset, so a partial message survives between calls.
std::string uniquePipe(const char* stem) {
  static std::atomic<int> counter{0};
  // The process id separates test programs running at the same time and the counter separates
  // calls within one, so stem "five" in process 812 first gives a name ending in five812_0.
  return "\\PIPE\\ZORTEST\\" + std::string(stem) + std::to_string(getpid()) + "_" +
         std::to_string(counter.fetch_add(1));
}

std::string pipePath(const std::string& pipeName) {
  std::string path;
  zor::pipelink::socketPath(pipeName.c_str(), &path);
  return path;
}

void TestServer::handleClient(void* client) {
  auto* connection = static_cast<ServerConnection*>(client);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The id is stored before the mode is looked at, so it is recorded even when the handshake
    // fails. The lock pairs with the one in clientIds(), which a test calls from its own thread.
    m_ids.push_back(connection->clientId());
  }
  if (m_mode == Mode::subscribe) return;
  char buffer[256];
  unsigned long got = 0;
  // Any result but connOk ends the handshake without a reply. The buffer is not treated as
  // zero-terminated; got alone gives the length of the text.
  if (connection->readMsg(buffer, sizeof buffer, &got) != connOk) return;
  std::string reply = "hello " + std::string(buffer, got);
  connection->writeMsg(reply.data(), reply.size());
}

bool TestServer::pipeUp() const {
  // The cast gives null for a null pipeServer() too, so this can be polled before the pipe server
  // exists.
  auto* pipe = dynamic_cast<PipeLinkServer*>(pipeServer());
  return pipe != nullptr && pipe->isListening();
}

bool TestServer::up() const { return tcpPort() != 0 && pipeUp(); }

unsigned long TestServer::subscribers() const {
  unsigned long total = 0;
  // A server that does not exist yet counts as 0. The two counts are read one after the other, so
  // tests poll the sum until it settles.
  if (ConnServer* tcp = tcpServer()) total += tcp->subscriberCount();
  if (ConnServer* pipe = pipeServer()) total += pipe->subscriberCount();
  return total;
}

unsigned long TestServer::clients() const {
  unsigned long total = 0;
  if (ConnServer* tcp = tcpServer()) total += tcp->clientCount();
  if (ConnServer* pipe = pipeServer()) total += pipe->clientCount();
  return total;
}

std::vector<unsigned long> TestServer::clientIds() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_ids;
}

RawClient RawClient::tcp(long port, int receiveBuffer) {
  return RawClient(zor_test::connectLoopback(port, receiveBuffer));
}

RawClient RawClient::pipe(const std::string& pipeName) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = pipePath(pipeName);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
    ::close(fd);
    // A failed connect gives a client whose connected() is false, which the test has to check.
    fd = -1;
  }
  return RawClient(fd);
}

RawClient::RawClient(RawClient&& other) noexcept
    : buffer(std::move(other.buffer)), taken(other.taken), m_fd(other.m_fd) {
  // The source gives up the descriptor, otherwise its destructor would close the socket now owned
  // by the new object, for instance when a vector of clients grows.
  other.m_fd = -1;
}

RawClient::~RawClient() { close(); }

void RawClient::close() {
  if (m_fd >= 0) ::close(m_fd);
  // Resetting to -1 makes a second close harmless, as when a test closes a client and the
  // destructor follows.
  m_fd = -1;
}

std::string RawClient::localName() const {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

void RawClient::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed link into an error instead of a SIGPIPE that would
    // end the test program. A short write continues at done; an error ends the send silently.
    ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void RawClient::sendMessage(const std::string& body) { send(framed(body)); }

bool RawClient::readMessage(std::string* body, int milliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    zor::frame::Message message;
    // Buffered bytes are parsed before the socket is touched, so several messages from one recv
    // are handed out by successive calls without waiting.
    auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data()) + taken;
    zor::frame::Result result = zor::frame::parse(bytes, buffer.size() - taken, &message);
    if (result == zor::frame::Result::broken) return false;
    if (result == zor::frame::Result::whole) {
      body->assign(reinterpret_cast<const char*>(message.data), message.length);
      taken += message.frameSize;
      return true;
    }
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count());
    // Less than a whole millisecond is rounded to 0 and counts as time-out. A negative value must
    // not reach poll, which would then wait without limit.
    if (left <= 0) return false;
    pollfd ready{m_fd, POLLIN, 0};
    if (::poll(&ready, 1, left) <= 0) return false;
    char chunk[65536];
    ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    // Consumed bytes are dropped only when new ones arrive, and taken must be reset with them
    // because it is an offset into this buffer.
    buffer.erase(0, taken);
    taken = 0;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

bool RawClient::waitClosed(int milliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  char chunk[65536];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{m_fd, POLLIN, 0};
    // Waiting in slices of 100 ms lets the loop look at the deadline again while the link is
    // silent.
    if (::poll(&ready, 1, 100) <= 0) continue;
    ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
    // An orderly end (0) and a reset (negative) both count as closed.
    if (n <= 0) return true;
  }
  return false;
}

std::string framed(const std::string& body) {
  std::string out(zor::frame::headerSize, '\0');
  zor::frame::encodeHeader(static_cast<std::uint32_t>(body.size()),
                           reinterpret_cast<unsigned char*>(out.data()));
  return out + body;
}

std::string numbered(std::uint64_t sequence, std::size_t size) {
  // The body is at least 8 bytes, to hold the sequence. The filler letter follows the sequence: 27
  // % 26 is 1, which gives 'b'.
  std::string body(std::max<std::size_t>(size, 8), static_cast<char>('a' + sequence % 26));
  std::memcpy(body.data(), &sequence, 8);
  return body;
}

std::uint64_t sequenceOf(const unsigned char* body) {
  std::uint64_t sequence;
  // Copying works for a body at any alignment. It needs at least 8 bytes and uses the same byte
  // order as numbered().
  std::memcpy(&sequence, body, 8);
  return sequence;
}

bool collect(std::vector<RawClient*>& clients,
             const std::function<bool(std::size_t, const unsigned char*, std::uint32_t)>& onMessage,
             const std::function<bool()>& done, int seconds) {
  int poller = epoll_create1(EPOLL_CLOEXEC);
  for (std::size_t i = 0; i < clients.size(); ++i) {
    epoll_event event{};
    event.events = EPOLLIN;
    // The index comes back with each event, which finds the client directly and is what onMessage
    // receives.
    event.data.u64 = i;
    epoll_ctl(poller, EPOLL_CTL_ADD, clients[i]->fd(), &event);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::vector<char> chunk(1 << 18);
  epoll_event events[64];
  bool ok = true;
  while (ok && !done() && std::chrono::steady_clock::now() < deadline) {
    int ready = epoll_wait(poller, events, 64, 100);
    for (int e = 0; e < ready && ok; ++e) {
      std::size_t index = events[e].data.u64;
      RawClient& client = *clients[index];
      // One recv per event is enough, since epoll reports a socket again while it still has data.
      // MSG_DONTWAIT keeps one client from holding up the others.
      ssize_t n = ::recv(client.fd(), chunk.data(), chunk.size(), MSG_DONTWAIT);
      if (n <= 0) {
        // An ended link would be reported as ready again and again, so it is removed. That alone
        // does not fail the collection, which goes on until done() or the deadline.
        if (n == 0) epoll_ctl(poller, EPOLL_CTL_DEL, client.fd(), nullptr);
        continue;
      }
      client.buffer.erase(0, client.taken);
      client.taken = 0;
      client.buffer.append(chunk.data(), static_cast<std::size_t>(n));
      for (;;) {
        zor::frame::Message message;
        auto* bytes = reinterpret_cast<const unsigned char*>(client.buffer.data()) + client.taken;
        zor::frame::Result result = zor::frame::parse(bytes, client.buffer.size() - client.taken, &message);
        if (result == zor::frame::Result::needMore) break;
        if (result == zor::frame::Result::broken || !onMessage(index, message.data, message.length)) {
          ok = false;
          break;
        }
        client.taken += message.frameSize;
      }
    }
  }
  ::close(poller);
  // Asking done() again accepts a collection that was completed in the last pass before the
  // deadline.
  return ok && done();
}

}  // namespace fanout_test

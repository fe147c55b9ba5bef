// FeedLink (feed_link.h).
#include "feed_link.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "zor/connframe.h"

namespace zor::bridge {

namespace {

// Holds for each resolved address, so a host with two silent addresses can take 10 s to fail.
constexpr std::chrono::milliseconds connectTimeout{5000};
constexpr std::chrono::milliseconds firstDelay{1000};
constexpr std::chrono::milliseconds maxDelay{30000};

}  // namespace

FeedLink::FeedLink(std::string address, MessageHandler onMessage, StateHandler onState)
    : m_address(std::move(address)), m_onMessage(std::move(onMessage)), m_onState(std::move(onState)) {}

// Sleeps in slices of at most 200 ms so that stop() is noticed between them; false means stopped,
// and run() then ends.
bool FeedLink::pause(std::chrono::milliseconds delay) {
  const auto until = std::chrono::steady_clock::now() + delay;
  while (m_running && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(200), until - std::chrono::steady_clock::now()));
  return m_running;
}

// Tries the resolved addresses in turn. The caller owns the returned socket, which is blocking
// again; -1 means that none connected, the name did not resolve or the address has no colon.
int FeedLink::connect() {
  // The last colon splits host from port, since an IPv6 host has colons of its own: "[::1]:9000"
  // gives port 9000 and, once the brackets are off, host ::1.
  const std::size_t colon = m_address.rfind(':');
  if (colon == std::string::npos) return -1;
  std::string host = m_address.substr(0, colon);
  if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), m_address.c_str() + colon + 1, &hints, &found) != 0) return -1;
  int connected = -1;
  for (addrinfo* a = found; a != nullptr && connected < 0 && m_running; a = a->ai_next) {
    // Non-blocking, so that the wait below can watch both the deadline and m_running.
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS) {
      const auto deadline = std::chrono::steady_clock::now() + connectTimeout;
      while (m_running && std::chrono::steady_clock::now() < deadline) {
        pollfd waitFor{fd, POLLOUT, 0};
        if (::poll(&waitFor, 1, 200) == 0) continue;
        // Writable means only that the attempt has ended; SO_ERROR tells whether it succeeded.
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) connected = fd;
        break;
      }
    }
    if (connected != fd) ::close(fd);
  }
  ::freeaddrinfo(found);
  if (connected >= 0) ::fcntl(connected, F_SETFL, ::fcntl(connected, F_GETFL) & ~O_NONBLOCK);
  return connected;
}

void FeedLink::run() {
  std::mt19937 random(std::random_device{}());
  std::uniform_real_distribution<double> spread(0.8, 1.2);
  int failures = 0;
  while (m_running) {
    const int fd = connect();
    std::string reason = "cannot connect to " + m_address;
    if (fd >= 0) {
      m_onState(true, m_address);
      reason = follow(fd);
      ::close(fd);
      failures = 0;
      // A link ended by stop() is not reported as lost.
      if (!m_running) break;
    }
    m_onState(false, reason);
    // Failures 0 to 5 give 1, 2, 4, 8, 16 and 30 s (32 capped); the bound on the shift keeps a
    // long outage from overflowing it. The spread comes after the cap, so a wait can reach 36 s.
    const auto nominal = std::min(maxDelay, firstDelay * (1L << std::min(failures, 5)));
    ++failures;
    if (!pause(std::chrono::milliseconds(
            static_cast<long>(static_cast<double>(nominal.count()) * spread(random)))))
      break;
  }
}

// Returns why the link was lost, or an empty text after stop(); run() closes fd. The buffer is
// local, so bytes of an unfinished frame never run into the next connection's first frame.
std::string FeedLink::follow(int fd) {
  std::vector<unsigned char> bytes;
  std::size_t used = 0;
  std::vector<unsigned char> chunk(64 * 1024);
  auto lastData = std::chrono::steady_clock::now();
  while (m_running) {
    pollfd waitFor{fd, POLLIN, 0};
    if (::poll(&waitFor, 1, 200) <= 0) {
      // Any received bytes reset this clock, not just whole frames.
      if (std::chrono::steady_clock::now() - lastData > m_silenceLimit)
        return "no data for " + std::to_string(m_silenceLimit.count()) + " ms";
      continue;
    }
    const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
    if (n == 0) return "the feed closed the connection";
    if (n < 0) return std::strerror(errno);
    lastData = std::chrono::steady_clock::now();
    bytes.insert(bytes.end(), chunk.data(), chunk.data() + n);
    zor::frame::Message message;
    for (;;) {
      const zor::frame::Result result = zor::frame::parse(bytes.data() + used, bytes.size() - used, &message);
      if (result == zor::frame::Result::needMore) break;
      if (result == zor::frame::Result::broken) return "a broken frame on the feed";
      m_onMessage(message.data, message.length);
      used += message.frameSize;
    }
    // Drops handled bytes once they are at least half the buffer, so an erase never moves more
    // than it removes: of 100 bytes, 40 used ones stay and 50 go.
    if (used > 0 && used * 2 >= bytes.size()) {
      bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used));
      used = 0;
    }
  }
  return {};
}

}  // namespace zor::bridge

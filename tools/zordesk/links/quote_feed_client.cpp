// QuoteFeedClient: socket, framing, messages into the store, reconnecting.
#include "links/quote_feed_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#ifdef ZOR_HAVE_NATS
#include "links/nats_feed_client.h"
#include "nats_settings.h"
#endif
#include "links/quote_feed_message.h"
#include "links/reconnect_backoff.h"
#include "links/tcp_connect.h"
#include "zor/connframe.h"

// Keeps the store fed from one quote feed, over a TCP connection of its own or through a
// NatsFeedClient, chosen by the address given to start(). For TCP, start() makes the first
// connection and hands the socket to a worker: run() owns it from then on, and follow() cuts the
// bytes into frames and merges each message. When follow() returns a reason, run() closes the
// socket, waits with back-off and connects again. stop() ends either kind, and start() calls it
// first, so the two never run side by side.
QuoteFeedClient::QuoteFeedClient(QuoteStore& store) : m_store(store) {}

QuoteFeedClient::~QuoteFeedClient() { stop(); }

// Read only by start(), so call it before; a NATS feed already running keeps the files it was
// given.
void QuoteFeedClient::setNatsFiles(std::string credentials, std::string caFile) {
  m_natsCredentials = std::move(credentials);
  m_natsCaFile = std::move(caFile);
}

// While a NATS client exists its counters are shown, otherwise those of the TCP feed. Each NATS
// start counts from zero, as it makes a new client.
unsigned long QuoteFeedClient::messages() const { return m_nats ? m_nats->messages() : m_messages.load(); }
unsigned long QuoteFeedClient::quotes() const { return m_nats ? m_nats->quotes() : m_quotes.load(); }
unsigned long QuoteFeedClient::badMessages() const {
  return m_nats ? m_nats->badMessages() : m_badMessages.load();
}
bool QuoteFeedClient::connected() const { return m_nats ? m_nats->connected() : m_connected.load(); }
std::int64_t QuoteFeedClient::lastArrivalNs() const {
  return m_nats ? m_nats->lastArrivalNs() : m_lastArrivalNs.load();
}

std::string QuoteFeedClient::start(const std::string& address) {
  stop();
  if (address.rfind("nats://", 0) == 0 || address.rfind("tls://", 0) == 0) {
#ifdef ZOR_HAVE_NATS
    m_nats = std::make_unique<NatsFeedClient>(m_store, m_link);
    return m_nats->start(address, {m_natsCredentials, m_natsCaFile}, m_silenceLimit);
#else
    return "this zordesk was built without the NATS client library";
#endif
  }
  if (address.rfind(':') == std::string::npos) return "cannot connect to " + address;
  m_link.connecting(1, LinkSnapshot::Clock::now());
  // Tried on the caller's thread so that a failure can be returned; the worker starts even with a
  // negative fd and goes on trying.
  int fd = connectTcp(address);
  m_running = true;
  m_thread = std::thread([this, address, fd] { run(address, fd); });
  return fd < 0 ? "cannot connect to " + address : std::string();
}

void QuoteFeedClient::stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = false;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
  // Destroying the client stops its worker and closes its connection.
  m_nats.reset();
}

bool QuoteFeedClient::pause(std::chrono::milliseconds delay) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_wake.wait_for(lock, delay, [this] { return !m_running || m_connectNow; });
  // Cleared under the lock, so one wish ends one wait.
  m_connectNow = false;
  return m_running;
}

void QuoteFeedClient::connectNow() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connectNow = true;
  }
  m_wake.notify_all();
}

void QuoteFeedClient::run(std::string address, int fd) {
  ReconnectBackoff backoff;
  while (m_running) {
    if (fd < 0) fd = connectTcp(address, connectTimeout, [this] { return m_running.load(); });
    std::string reason = "Verbindung abgelehnt";
    if (fd >= 0) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connectNow = false;  // a wish of the wait that is over
      }
      m_connected = true;
      reason = follow(fd);
      m_connected = false;
      ::close(fd);
      fd = -1;
      if (!m_running) break;
      if (m_link.live()) backoff.reset();  // it was up: the first wait again
    }
    m_link.lost(reason);
    const std::chrono::milliseconds delay = backoff.next();
    m_link.connecting(
        backoff.failures() + 1,
        LinkSnapshot::Clock::now() + std::chrono::duration_cast<LinkSnapshot::Clock::duration>(delay));
    if (!pause(delay)) break;
  }
  // Still open here only when stop() came before the loop's first test.
  if (fd >= 0) ::close(fd);
  m_link.off();
}

// Returns why the connection ended, or an empty string when stop() ended it. The socket stays open
// for run() to close.
std::string QuoteFeedClient::follow(int fd) {
  std::vector<unsigned char> bytes;
  std::size_t used = 0;
  unsigned char chunk[64 * 1024];
  auto lastMessage = std::chrono::steady_clock::now();  // the silence limit runs from the last whole message
  bool first = true;
  while (m_running) {
    // A limit of 3000 ms is told as 3 s, one of 1500 ms as 1500 ms.
    if (std::chrono::steady_clock::now() - lastMessage >
        m_silenceLimit)  // bytes that trickle in do not count
      return "keine Daten seit " + (m_silenceLimit.count() % 1000 == 0
                                        ? std::to_string(m_silenceLimit.count() / 1000) + " s"
                                        : std::to_string(m_silenceLimit.count()) + " ms");
    pollfd waitFor{fd, POLLIN, 0};
    // The 200 ms bound how long stop() and the silence test above wait on a quiet socket.
    if (::poll(&waitFor, 1, 200) <= 0) continue;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n == 0) return "Verbindung vom Server geschlossen";
    if (n < 0) return std::strerror(errno);
    const auto arrival = std::chrono::steady_clock::now();
    m_lastArrivalNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(arrival.time_since_epoch()).count();
    bytes.insert(bytes.end(), chunk, chunk + n);
    zor::frame::Message message;
    unsigned long merged = 0;
    for (;;) {
      // One recv may bring several frames or part of one, so frames are taken until one is
      // incomplete; its bytes stay for the next recv.
      zor::frame::Result result = zor::frame::parse(bytes.data() + used, bytes.size() - used, &message);
      if (result == zor::frame::Result::needMore) break;
      if (result == zor::frame::Result::broken)
        return "fehlerhafte Nachricht";  // cannot be followed any further
      QuoteFeedResult applied = applyQuoteFeedMessage(m_store, message.data, message.length);
      ++m_messages;
      merged += static_cast<unsigned long>(applied.merged);
      if (!applied.whole) ++m_badMessages;
      used += message.frameSize;
      lastMessage = arrival;
      if (first) {  // the snapshot (or the first message of it) is in: live again
        first = false;
        m_link.connected();
      }
    }
    m_quotes += merged;
    if (merged > 0) m_link.received(merged);
    // With 100 bytes held and 80 used, 160 >= 100, so the 20 left move to the front; with 30 used
    // nothing moves, which avoids shifting many bytes for little room.
    if (used > 0 && used * 2 >= bytes.size()) {  // drop what was used once it is most of the buffer
      bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used));
      used = 0;
    }
  }
  return {};
}

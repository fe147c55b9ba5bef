// QuoteFeedClient: socket, framing, messages into the store.
#include "quote_feed_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "quote_feed_message.h"
#include "tcp_connect.h"
#include "zor/connframe.h"

// Receives the feed on a thread of its own and merges it into the store. start() connects on the
// caller's thread and hands the socket to run(), which cuts the byte stream into frames, applies
// each message and closes the socket at the end. Atomic flags and counters are shared with other
// threads.
QuoteFeedClient::QuoteFeedClient(QuoteStore& store) : m_store(store) {}

QuoteFeedClient::~QuoteFeedClient() { stop(); }

std::string QuoteFeedClient::start(const std::string& address) {
  int fd = connectTcp(address);
  if (fd < 0) return "cannot connect to " + address;
  // Both flags must be set before the thread exists, as run() leaves its loop when either is
  // false.
  m_running = true;
  m_connected = true;
  m_thread = std::thread([this, fd] { run(fd); });
  return {};
}

void QuoteFeedClient::stop() {
  m_running = false;
  if (m_thread.joinable()) m_thread.join();
}

void QuoteFeedClient::run(int fd) {
  std::vector<unsigned char> bytes;
  std::size_t used = 0;
  unsigned char chunk[64 * 1024];
  while (m_running && m_connected) {
    pollfd waitFor{fd, POLLIN, 0};
    if (::poll(&waitFor, 1, 200) <= 0) continue;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
      m_connected = false;
      break;
    }
    // Stored before parsing, so observers called during the merge see this arrival.
    m_lastArrivalNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    bytes.insert(bytes.end(), chunk, chunk + n);
    zor::frame::Message message;
    for (;;) {
      zor::frame::Result result = zor::frame::parse(bytes.data() + used, bytes.size() - used, &message);
      if (result == zor::frame::Result::needMore) break;
      if (result == zor::frame::Result::broken) {  // the stream cannot be followed any further
        m_connected = false;
        // Leaves only the inner loop; the cleared flag ends the outer one.
        break;
      }
      QuoteFeedResult applied = applyQuoteFeedMessage(m_store, message.data, message.length);
      ++m_messages;
      // A message cut after 3 of 5 images adds 3 here and one bad message.
      m_quotes += static_cast<unsigned long>(applied.merged);
      if (!applied.whole) ++m_badMessages;
      used += message.frameSize;
    }
    // With 60 of 100 bytes used, the 40 left move to the front; with 40 used, nothing moves yet.
    if (used > 0 && used * 2 >= bytes.size()) {  // drop what was used once it is most of the buffer
      bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used));
      used = 0;
    }
  }
  ::close(fd);
}

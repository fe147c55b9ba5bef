// ConnServer: state word, run, the broadcasts and the client set of a
// transport server (zor/connect.h).
#include <unistd.h>

#include <algorithm>

#include "client_registry.h"
#include "zor/connect.h"
#include "zor/connframe.h"

namespace zor {

using zor::connect_detail::ClientRegistry;

// Forms the public face of a server: it checks and frames outgoing data and passes the rest on to
// a ClientRegistry and the sender that registry holds. run() claims the state word once and then
// accepts clients, while both broadcast calls end in the sender's send(), which queues the data.
// The limits and counters are kept in the registry and the sender, not here.
ConnServer::ConnServer()
    : m_clients(std::make_unique<ClientRegistry>(defaultQueueLimit, defaultTotalQueueLimit())) {}

// Runs while m_clients still exists; the registry itself is destroyed only after this body.
ConnServer::~ConnServer() { closeClients(); }

unsigned long ConnServer::run() {
  long expected = 0;
  // The atomic exchange succeeds only while the state is still 0, so a stop that changed it first
  // wins and nothing is accepted.
  if (!m_state.compare_exchange_strong(expected, 1)) return connOk;  // stopped before it began
  acceptClients();
  return connOk;
}

// Takes data that is already framed. It must consist of whole messages, because the sender may
// place another message directly after this block. option is the client id for send(), with 0
// meaning every joined client.
unsigned long ConnServer::broadcast(const void* data, unsigned long length, unsigned long option) {
  if (length == 0) return connOk;
  if (data == nullptr || zor::frame::countWholeMessages(static_cast<const unsigned char*>(data), length) < 0)
    return connErrorInvalidParameter;
  return m_clients->sender().send(option, nullptr, 0, data, length);
}

// Adds the header itself. Length 0 is valid, even with null data, and sends a message that is only
// a header.
unsigned long ConnServer::broadcastMsg(const void* data, unsigned long length, unsigned long option) {
  if (length > zor::frame::maxMessageLength || (length > 0 && data == nullptr))
    return connErrorInvalidParameter;
  unsigned char header[zor::frame::headerSize];
  zor::frame::encodeHeader(static_cast<std::uint32_t>(length), header);
  return m_clients->sender().send(option, header, sizeof header, data, length);
}

unsigned long ConnServer::clientCount() const { return m_clients->count(); }

unsigned long ConnServer::subscriberCount() const { return m_clients->sender().joinedCount(); }

void ConnServer::setQueueLimit(unsigned long long bytes) { m_clients->sender().setQueueLimit(bytes); }

unsigned long long ConnServer::queueLimit() const { return m_clients->sender().queueLimit(); }

// An eighth of physical memory, at most 512 MiB: 1 GiB gives 128 MiB, and from 4 GiB up the
// ceiling applies. It applies too if sysconf cannot tell.
unsigned long long ConnServer::defaultTotalQueueLimit() {
  constexpr unsigned long long ceiling = 512ull * 1024 * 1024;
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return ceiling;
  return std::min(ceiling,
                  static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) / 8);
}

void ConnServer::setTotalQueueLimit(unsigned long long bytes) { m_clients->sender().setTotalLimit(bytes); }

unsigned long long ConnServer::totalQueueLimit() const { return m_clients->sender().totalLimit(); }

void ConnServer::setMaxClients(unsigned long clients) { m_clients->setMaxClients(clients); }

unsigned long ConnServer::maxClients() const { return m_clients->maxClients(); }

void ConnServer::setFrameTimeLimit(unsigned long milliseconds) { m_clients->setFrameTimeLimit(milliseconds); }

unsigned long ConnServer::frameTimeLimit() const { return m_clients->frameTimeLimit(); }

// Put together from separate calls, so the figures need not belong to the same instant.
ConnServer::Statistics ConnServer::statistics() const {
  Statistics statistics;
  statistics.clients = m_clients->count();
  m_clients->sender().fillStatistics(statistics);
  statistics.refusedMaxClients = m_clients->refusedMaxClients();
  statistics.cutFrameTime = m_clients->cutFrameTime();
  return statistics;
}

void ConnServer::setIdleLimit(unsigned long milliseconds) { m_clients->setIdleLimit(milliseconds); }

unsigned long ConnServer::idleLimit() const { return m_clients->idleLimit(); }

void ConnServer::setMaxClientsPerPeer(unsigned long clients) { m_clients->setMaxClientsPerPeer(clients); }

unsigned long ConnServer::maxClientsPerPeer() const { return m_clients->maxClientsPerPeer(); }

void ConnServer::closeClients() { m_clients->closeAll(); }

}  // namespace zor

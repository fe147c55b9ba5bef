// The clients of one server and their life (client_registry.h).
#include "client_registry.h"

#include <atomic>
#include <string>

#include "rare_line.h"
#include "zor/connect.h"
#include "zor/iexception.h"

namespace zor::connect_detail {

namespace {
// Client numbers are unique in the process, so a number names one client
// even across the servers of a multiServer.
std::atomic<unsigned long> nextClientId{1};
}  // namespace

ClientRegistry::~ClientRegistry() { closeAll(); }

void ClientRegistry::reapFinished(std::unique_lock<std::mutex>& lock) {
  std::vector<ServerConnection*> done;
  // The list is taken under the lock but joined without it, because other client threads need the
  // mutex to get through release and finished. The caller holds the lock again on return, though
  // the registry may have changed meanwhile.
  done.swap(m_finished);
  lock.unlock();
  for (ServerConnection* client : done) {
    client->join();
    delete client;
  }
  lock.lock();
}

unsigned long ClientRegistry::add(ServerConnection* client, const ConnTransport* transport,
                                  const MessageReader* reader, const std::string& host) {
  static RareLine droppedLine;
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_closing) throw IException("ConnServer: the server takes no more clients", 0, "IException");
  const unsigned long perPeer = m_maxClientsPerPeer.load();
  if (perPeer > 0 && m_perHost[host] >= perPeer) {
    // The host's own limit comes first: a link dropped here also shrinks m_live, so the total
    // limit below may then need no second victim.
    if (!dropIdleLongest(host))
      throw IException(
          ("ConnServer: a client of " + host + " was refused: the host already has its maximum of " +
           std::to_string(perPeer) + " clients")
              .c_str(),
          0, "IException");
    droppedLine.write("ConnServer: the link of " + host + " idle longest was dropped for a new client (" +
                      std::to_string(perPeer) + " clients of one host at most)");
  }
  if (m_live.size() >= m_maxClients.load()) {
    if (!dropIdleLongest(std::string())) {
      ++m_refusedMaxClients;
      throw IException(("ConnServer: a client was refused: the server already has its maximum of " +
                        std::to_string(m_maxClients.load()) + " clients")
                           .c_str(),
                       0, "IException");
    }
    droppedLine.write("ConnServer: the link idle longest was dropped for a new client (" +
                      std::to_string(m_maxClients.load()) + " clients at most)");
  }
  if (!m_finished.empty()) reapFinished(lock);
  unsigned long id = nextClientId.fetch_add(1);
  m_live.emplace(id, Live{client, transport, reader, host});
  ++m_perHost[host];
  // m_active falls when the client's thread is done, m_live already when its link is released or
  // dropped, so the two can differ.
  ++m_active;
  return id;
}

bool ClientRegistry::dropIdleLongest(const std::string& host) {
  if (m_idleLimit.load() == 0) return false;  // clients need not speak first here
  // Numbers rise with each registration, so the first silent link met is the one registered
  // longest ago.
  for (auto live = m_live.begin(); live != m_live.end(); ++live) {
    if (live->second.reader->spoken() || (!host.empty() && live->second.host != host)) continue;
    // The handle cannot have been closed yet: a client still in m_live has not passed release,
    // which needs the mutex held here.
    live->second.transport->stop(live->second.client->handle());  // its thread ends and releases it
    // Frees the place at once, while m_active still counts the thread. The iterator is dead
    // afterwards, hence the immediate return.
    erase(live);
    return true;
  }
  return false;
}

void ClientRegistry::erase(std::map<unsigned long, Live>::iterator live) {
  auto host = m_perHost.find(live->second.host);
  // Hosts without clients are removed, so the map does not grow with every past peer. This comes
  // before m_live.erase, which destroys the host name used for the lookup.
  if (host != m_perHost.end() && --host->second == 0) m_perHost.erase(host);
  m_live.erase(live);
}

void ClientRegistry::release(ServerConnection* client) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto live = m_live.find(client->clientId());
    // The entry is already gone if dropIdleLongest took it; the sender must still be told below,
    // and that happens with m_mutex free.
    if (live != m_live.end()) erase(live);
  }
  m_sender.remove(client->clientId());
}

void ClientRegistry::finished(ServerConnection* client) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Queued under the same lock that lowers m_active, so when closeAll sees 0 every finished client
  // is in the list to be joined.
  m_finished.push_back(client);
  --m_active;
  m_allEnded.notify_all();
}

// Only the count changes: the client is not put in m_finished, so the registry will neither join
// nor delete it.
void ClientRegistry::forget(ServerConnection*) {
  std::lock_guard<std::mutex> lock(m_mutex);
  --m_active;
  m_allEnded.notify_all();
}

void ClientRegistry::closeAll() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Set under the mutex before the links are stopped, so an add that takes the lock later throws.
  m_closing = true;
  for (auto& entry : m_live) entry.second.transport->stop(entry.second.client->handle());
  // Waiting gives up the mutex, which the ending threads need for release and finished. With no
  // active clients it passes at once, so the destructor may follow an earlier closeAll.
  m_allEnded.wait(lock, [this] { return m_active == 0; });
  reapFinished(lock);
}

unsigned long ClientRegistry::count() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<unsigned long>(m_live.size());
}

}  // namespace zor::connect_detail

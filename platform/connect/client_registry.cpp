// The clients of one server and their life (client_registry.h).
#include "client_registry.h"

#include <atomic>
#include <string>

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
  done.swap(m_finished);
  lock.unlock();
  for (ServerConnection* client : done) {
    client->join();
    delete client;
  }
  lock.lock();
}

unsigned long ClientRegistry::add(ServerConnection* client, const ConnTransport* transport) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_closing) throw IException("ConnServer: the server takes no more clients", 0, "IException");
  if (m_live.size() >= m_maxClients.load()) {
    ++m_refusedMaxClients;
    throw IException(("ConnServer: a client was refused: the server already has its maximum of " +
                      std::to_string(m_maxClients.load()) + " clients")
                         .c_str(),
                     0, "IException");
  }
  if (!m_finished.empty()) reapFinished(lock);
  unsigned long id = nextClientId.fetch_add(1);
  m_live.emplace(id, std::make_pair(client, transport));
  ++m_active;
  return id;
}

void ClientRegistry::release(ServerConnection* client) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_live.erase(client->clientId());
  }
  m_sender.remove(client->clientId());
}

void ClientRegistry::finished(ServerConnection* client) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_finished.push_back(client);
  --m_active;
  m_allEnded.notify_all();
}

void ClientRegistry::forget(ServerConnection*) {
  std::lock_guard<std::mutex> lock(m_mutex);
  --m_active;
  m_allEnded.notify_all();
}

void ClientRegistry::closeAll() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_closing = true;
  for (auto& entry : m_live) entry.second.second->stop(entry.second.first->handle());
  m_allEnded.wait(lock, [this] { return m_active == 0; });
  reapFinished(lock);
}

unsigned long ClientRegistry::count() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<unsigned long>(m_live.size());
}

}  // namespace zor::connect_detail

// ClientRegistry: the clients of one ConnServer, from accept to their end
// (internal to the connection library).
//
// It numbers the clients, counts the ones whose thread still runs, owns the
// ClientSender that writes to them, and deletes each ServerConnection after
// its thread has ended (joined at the next registration or at closeAll, so no
// thread is ever left detached). It also keeps the server's limits for new
// clients: their number and the time a message may take to arrive. All
// members are thread-safe.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "client_sender.h"
#include "zor/connect.h"

namespace zor {

class ServerConnection;

}  // namespace zor

namespace zor::connect_detail {

class ClientRegistry {
public:
  ClientRegistry(unsigned long long queueLimit, unsigned long long totalQueueLimit)
      : m_sender(queueLimit, totalQueueLimit) {}
  ~ClientRegistry();

  // Registers a new client and answers its number; throws IException once
  // closeAll has begun or when the server has its maximum of clients.
  unsigned long add(ServerConnection* client, const ConnTransport* transport);
  // The client's link is over: no more stops, no more sending to it. Its
  // handle may be closed when this returns.
  void release(ServerConnection* client);
  // Last call of a client's thread: the object may be deleted from now on.
  void finished(ServerConnection* client);
  // A client that never ran (its thread could not start) goes away.
  void forget(ServerConnection* client);

  // Refuses new clients, stops every link, waits for all client threads to end
  // and deletes their objects.
  void closeAll();

  unsigned long count() const;
  void setMaxClients(unsigned long clients) { m_maxClients.store(clients); }
  unsigned long maxClients() const { return m_maxClients.load(); }
  void setFrameTimeLimit(unsigned long milliseconds) { m_frameTimeLimit.store(milliseconds); }
  unsigned long frameTimeLimit() const { return m_frameTimeLimit.load(); }
  ClientSender& sender() { return m_sender; }
  const ClientSender& sender() const { return m_sender; }

private:
  void reapFinished(std::unique_lock<std::mutex>& lock);

  mutable std::mutex m_mutex;
  std::condition_variable m_allEnded;
  std::unordered_map<unsigned long, std::pair<ServerConnection*, const ConnTransport*>> m_live;
  std::vector<ServerConnection*> m_finished;
  unsigned long m_active = 0;  // registered and not yet finished
  bool m_closing = false;
  std::atomic<unsigned long> m_maxClients{ConnServer::defaultMaxClients};
  std::atomic<unsigned long> m_frameTimeLimit{ConnServer::defaultFrameTimeLimit};
  ClientSender m_sender;
};

}  // namespace zor::connect_detail

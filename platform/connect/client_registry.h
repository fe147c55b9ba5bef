// ClientRegistry: the clients of one ConnServer, from accept to their end
// (internal to the connection library).
//
// It numbers the clients, counts the ones whose thread still runs, owns the
// ClientSender that writes to them, and deletes each ServerConnection after
// its thread has ended (joined at the next registration or at closeAll, so no
// thread is ever left detached). It also keeps the server's limits for new
// clients: their number (in all and from one host), the time a message may
// take to arrive and the time before the first one; at a limit it makes room
// by stopping the link that has been idle (no whole message yet) longest.
// All members are thread-safe.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "client_sender.h"
#include "message_reader.h"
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
  // reader tells whether the client has spoken; host names its peer's host.
  unsigned long add(ServerConnection* client, const ConnTransport* transport, const MessageReader* reader,
                    const std::string& host);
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
  unsigned long long refusedMaxClients() const { return m_refusedMaxClients.load(); }
  unsigned long long cutFrameTime() const { return m_cutFrameTime.load(); }
  // Counts the clients cut for a message slower than the frame time limit.
  std::atomic<unsigned long long>& frameTimeCuts() { return m_cutFrameTime; }
  void setIdleLimit(unsigned long milliseconds) { m_idleLimit.store(milliseconds); }
  unsigned long idleLimit() const { return m_idleLimit.load(); }
  void setMaxClientsPerPeer(unsigned long clients) { m_maxClientsPerPeer.store(clients); }
  unsigned long maxClientsPerPeer() const { return m_maxClientsPerPeer.load(); }
  ClientSender& sender() { return m_sender; }
  const ClientSender& sender() const { return m_sender; }

 private:
  struct Live {
    ServerConnection* client;
    const ConnTransport* transport;
    const MessageReader* reader;
    std::string host;
  };
  void reapFinished(std::unique_lock<std::mutex>& lock);
  // Stops the live link idle longest (of host, or of any host when empty)
  // and takes it out of the count; false when no link is idle.
  bool dropIdleLongest(const std::string& host);
  void erase(std::map<unsigned long, Live>::iterator live);

  mutable std::mutex m_mutex;
  std::condition_variable m_allEnded;
  std::map<unsigned long, Live> m_live;  // by number: the lowest is the oldest
  std::unordered_map<std::string, unsigned long> m_perHost;
  std::vector<ServerConnection*> m_finished;
  unsigned long m_active = 0;  // registered and not yet finished
  bool m_closing = false;
  std::atomic<unsigned long> m_maxClients{ConnServer::defaultMaxClients};
  std::atomic<unsigned long> m_frameTimeLimit{ConnServer::defaultFrameTimeLimit};
  std::atomic<unsigned long long> m_refusedMaxClients{0};
  std::atomic<unsigned long long> m_cutFrameTime{0};
  std::atomic<unsigned long> m_idleLimit{0};
  std::atomic<unsigned long> m_maxClientsPerPeer{0};
  ClientSender m_sender;
};

}  // namespace zor::connect_detail

// ClientSender: the outgoing side of a server's clients (internal to the
// connection library). One I/O thread per server writes every client's
// queued data to its socket.
//
// Broadcasts go into one shared BroadcastLog; a message for a single client
// goes into that client's own queue, marked with the log offset it follows,
// so it arrives in order with the broadcasts. Broadcasting only appends and
// returns; the I/O thread gathers everything that is ready for a client into
// one sendmsg (non-blocking per call, the socket itself stays blocking for the
// client's reading thread) and waits in epoll for sockets that are full. It is
// woken only when it sleeps and there is something it can do, never once per
// message per client.
//
// A client whose queued bytes exceed the limit is dropped from sending,
// named in one line on standard error, and its link is stopped through the
// transport, which ends its reading thread. The same happens, furthest behind
// first, while the bytes held for all clients together (their own queues and
// the part of the broadcast log not yet sent to every client) exceed the
// total limit. A client whose socket fails is
// dropped and stopped quietly (its reading thread sees the end of the link).
//
// All members may be called from any thread; remove() waits for the I/O
// thread to let go of the client's socket.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "broadcast_log.h"
#include "zor/connect.h"
#include "zor/ithread.h"

namespace zor::connect_detail {

class ClientSender {
 public:
  using StopLink = unsigned long (*)(int handle);

  ClientSender(unsigned long long queueLimit, unsigned long long totalLimit);
  ~ClientSender();
  ClientSender(const ClientSender&) = delete;
  ClientSender& operator=(const ClientSender&) = delete;

  // A client that may receive messages of its own; broadcasts only after join.
  void add(unsigned long id, int socket, const std::string& name, StopLink stop);
  void join(unsigned long id);
  // Forgets the client; when it returns the I/O thread no longer uses its socket.
  void remove(unsigned long id);

  // Appends one framed message or block to every joined client (id 0) or to
  // one client. Answers connOk, or connErrorLinkClosed for a client that is gone.
  unsigned long send(unsigned long id, const void* head, std::size_t headSize, const void* body,
                     std::size_t bodySize);

  // Clients that receive broadcasts now (joined, not dropped).
  unsigned long joinedCount() const;
  // Subscribers, the bytes held now and the clients cut over the limits.
  void fillStatistics(ConnServer::Statistics& statistics) const;

  void setQueueLimit(unsigned long long bytes);
  unsigned long long queueLimit() const;
  void setTotalLimit(unsigned long long bytes);
  unsigned long long totalLimit() const;

 private:
  struct Client;
  struct Batch;

  void ioLoop();
  void dropRemoved();  // the following four with m_mutex held
  void evictOverLimit();
  void evictOverTotal();
  std::uint64_t heldBytes() const;  // own queues and the unsent part of the log
  void dropClient(Client& client);
  void releaseLog();
  bool buildBatch(Client& client, Batch& batch);
  void finishBatch(Batch& batch, long sent, int error);

  mutable std::mutex m_mutex;
  std::condition_variable m_removed;
  std::unordered_map<unsigned long, std::unique_ptr<Client>> m_clients;
  BroadcastLog m_log;
  unsigned long long m_queueLimit;
  unsigned long long m_totalLimit;
  std::uint64_t m_ownTotal = 0;        // bytes in the own queues of live clients
  std::uint64_t m_lowestPosition = 0;  // lowest position of a joined client
  unsigned long m_joined = 0;          // joined clients still being served
  std::uint64_t m_wakeAbove = 0;       // a sleeping I/O thread is woken once the log passes this
  unsigned long long m_cutQueueLimit = 0;
  unsigned long long m_cutTotalLimit = 0;
  bool m_idle = false;  // the I/O thread sleeps in epoll
  bool m_wakePending = false;
  bool m_stopping = false;
  bool m_threadDone = false;
  int m_epoll = -1;
  int m_wakeEvent = -1;
  IThread m_thread;
};

}  // namespace zor::connect_detail

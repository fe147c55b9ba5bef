// The I/O thread that writes every client's queued data (client_sender.h).
#include "client_sender.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#include "zor/connect.h"
#include "zor/iexception.h"

namespace zor::connect_detail {

namespace {
// Queues outgoing bytes under one mutex and lets a single thread, ioLoop, write them to the
// sockets. send() appends to the shared log or to one client's own queue, then wakes the thread
// through an eventfd only if it sleeps and has something to do. Each pass of ioLoop drops removed
// and over-limit clients, trims the log, builds one batch per client that can take bytes, sends
// with the mutex released and books the results under the mutex again. While it runs, only that
// thread erases clients and frees queued bytes, which keeps a batch's client and own-message
// pointers valid during the unlocked sends.
constexpr int maxPieces = 64;                    // iovecs in one sendmsg
constexpr std::size_t maxBatchBytes = 1u << 20;  // bytes gathered for one sendmsg
// The wake test is log end > m_wakeAbove, so with the maximum value no broadcast wakes the thread.
constexpr std::uint64_t noWake = std::numeric_limits<std::uint64_t>::max();
}  // namespace

struct ClientSender::Client {
  struct Own {
    std::uint64_t after;  // log offset this message follows
    std::vector<unsigned char> bytes;
  };
  unsigned long id = 0;
  int socket = -1;
  std::string name;
  StopLink stop = nullptr;
  bool joined = false;
  bool blocked = false;  // the socket took nothing: wait for EPOLLOUT
  bool dead = false;     // over the limit or failed: nothing more is sent
  bool removed = false;  // remove() waits for the I/O thread to let go
  std::uint64_t position = 0;
  std::deque<Own> own;
  std::size_t ownSent = 0;
  std::uint64_t ownBytes = 0;  // bytes of own messages not yet sent

  // A joined client is charged for the log it has not yet been sent: position 700, log end 1000
  // and 50 own bytes give 350.
  std::uint64_t queued(std::uint64_t logEnd) const { return (joined ? logEnd - position : 0) + ownBytes; }
};

// One sendmsg for one client. It holds either own messages or a stretch of the log, never both,
// because finishBatch books the sent count against just one of them.
struct ClientSender::Batch {
  Client* client = nullptr;
  bool own = false;
  int pieces = 0;
  std::size_t bytes = 0;
  iovec iov[maxPieces];
};

ClientSender::ClientSender(unsigned long long queueLimit, unsigned long long totalLimit)
    : m_queueLimit(queueLimit), m_totalLimit(totalLimit) {
  m_epoll = epoll_create1(EPOLL_CLOEXEC);
  m_wakeEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_epoll < 0 || m_wakeEvent < 0) {
    // Saved first, because close may change errno.
    int error = errno;
    if (m_epoll >= 0) ::close(m_epoll);
    if (m_wakeEvent >= 0) ::close(m_wakeEvent);
    throw IException("ConnServer: cannot create the I/O thread's event handles",
                     static_cast<unsigned long>(error), "IException");
  }
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = 0;  // client ids are never 0
  epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeEvent, &event);
  // Started last, because ioLoop uses both descriptors.
  m_thread.start([this] { ioLoop(); });
}

ClientSender::~ClientSender() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  // Written without testing m_idle: the eventfd keeps its count, so the thread wakes even if it
  // enters epoll_wait after this. Data still queued is not flushed.
  std::uint64_t one = 1;
  (void)!::write(m_wakeEvent, &one, sizeof one);
  m_thread.join();
  ::close(m_epoll);
  ::close(m_wakeEvent);
}

void ClientSender::add(unsigned long id, int socket, const std::string& name, StopLink stop) {
  auto client = std::make_unique<Client>();
  client->id = id;
  client->socket = socket;
  client->name = name;
  client->stop = stop;
  epoll_event event{};
  // Edge-triggered, so a socket that merely stays writable does not end every sleep of the I/O
  // thread.
  event.events = EPOLLOUT | EPOLLET;
  event.data.u64 = id;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Registered under the mutex, so ioLoop cannot look up an event for this id before its entry
  // exists.
  epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket, &event);
  m_clients.emplace(id, std::move(client));
}

void ClientSender::join(unsigned long id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_clients.find(id);
  if (it == m_clients.end() || it->second->dead || it->second->joined) return;
  it->second->joined = true;
  // Broadcasts logged earlier are not sent to this client. Own messages queued before the join
  // carry after = 0, so they still go out first.
  it->second->position = m_log.end();
  ++m_joined;
  m_wakeAbove = std::min(m_wakeAbove, m_log.end());  // the I/O thread must know about it
}

void ClientSender::remove(unsigned long id) {
  std::unique_lock<std::mutex> lock(m_mutex);
  auto it = m_clients.find(id);
  if (it == m_clients.end()) return;
  // Only marked here: the thread may be inside sendmsg with this client's socket and buffers.
  // dropRemoved erases the entry at the start of a pass, which a thread that is not idle reaches
  // without a wake.
  it->second->removed = true;
  if (m_idle && !m_wakePending) {
    m_wakePending = true;
    std::uint64_t one = 1;
    (void)!::write(m_wakeEvent, &one, sizeof one);
  }
  m_removed.wait(lock, [&] { return m_threadDone || m_clients.find(id) == m_clients.end(); });
  m_clients.erase(id);  // the I/O thread has ended: let go here
}

unsigned long ClientSender::send(unsigned long id, const void* head, std::size_t headSize, const void* body,
                                 std::size_t bodySize) {
  std::lock_guard<std::mutex> lock(m_mutex);
  bool useful = false;
  if (id == 0) {
    if (m_joined == 0) return connOk;  // nobody listens: keep nothing
    m_log.append(head, headSize, body, bodySize);
    useful = m_log.end() > m_wakeAbove;
  } else {
    auto it = m_clients.find(id);
    if (it == m_clients.end() || it->second->dead || it->second->removed) return connErrorLinkClosed;
    Client& client = *it->second;
    // The log end at this moment fixes the message's place among the broadcasts.
    Client::Own message{client.joined ? m_log.end() : 0, std::vector<unsigned char>(headSize + bodySize)};
    // broadcast() passes a null head with size 0, and memcpy must not be given a null pointer.
    if (headSize > 0) std::memcpy(message.bytes.data(), head, headSize);
    if (bodySize > 0) std::memcpy(message.bytes.data() + headSize, body, bodySize);
    client.ownBytes += message.bytes.size();
    m_ownTotal += message.bytes.size();
    client.own.push_back(std::move(message));
    // A blocked client within both limits needs no wake, since EPOLLOUT brings the thread back.
    // Over a limit the thread must run to evict.
    useful = !client.blocked || client.queued(m_log.end()) > m_queueLimit || heldBytes() > m_totalLimit;
  }
  // m_wakePending stays set until ioLoop reads the eventfd, so a burst of sends costs one write.
  if (useful && m_idle && !m_wakePending) {
    m_wakePending = true;
    std::uint64_t one = 1;
    (void)!::write(m_wakeEvent, &one, sizeof one);
  }
  return connOk;
}

unsigned long ClientSender::joinedCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  unsigned long joined = 0;
  // Counted afresh because m_joined still includes a client marked by remove() until the next
  // releaseLog.
  for (const auto& entry : m_clients)
    if (entry.second->joined && !entry.second->dead && !entry.second->removed) ++joined;
  return joined;
}

void ClientSender::setQueueLimit(unsigned long long bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Takes effect when ioLoop next makes a pass; this call does not wake it.
  m_queueLimit = bytes;
}

unsigned long long ClientSender::queueLimit() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_queueLimit;
}

void ClientSender::setTotalLimit(unsigned long long bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_totalLimit = bytes;
}

unsigned long long ClientSender::totalLimit() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_totalLimit;
}

void ClientSender::fillStatistics(ConnServer::Statistics& statistics) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  statistics.subscribers = m_joined;
  statistics.queuedBytes = heldBytes();
  statistics.cutQueueLimit = m_cutQueueLimit;
  statistics.cutTotalLimit = m_cutTotalLimit;
}

// The log part counts once, however many clients still need it: 300 own bytes, log end 1000 and
// lowest position 800 give 500.
std::uint64_t ClientSender::heldBytes() const { return m_ownTotal + (m_log.end() - m_lowestPosition); }

// Called with m_mutex held. The entry stays in the map, marked dead, until remove() is called for
// it, so later sends to this id answer connErrorLinkClosed.
void ClientSender::dropClient(Client& client) {
  client.dead = true;
  m_ownTotal -= client.ownBytes;
  client.own.clear();
  client.ownSent = 0;
  client.ownBytes = 0;
  client.stop(client.socket);  // its reading thread sees the end of the link
}

void ClientSender::dropRemoved() {
  bool any = false;
  for (auto it = m_clients.begin(); it != m_clients.end();) {
    if (!it->second->removed) {
      ++it;
      continue;
    }
    // Must come before remove() is let go: its caller may then close the descriptor, whose number
    // can be reused.
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, it->second->socket, nullptr);
    // A dead client already has ownBytes 0, so nothing is subtracted twice.
    m_ownTotal -= it->second->ownBytes;
    it = m_clients.erase(it);
    any = true;
  }
  if (any) m_removed.notify_all();
}

void ClientSender::evictOverLimit() {
  for (auto& entry : m_clients) {
    Client& client = *entry.second;
    if (client.dead || client.queued(m_log.end()) <= m_queueLimit) continue;
    std::fprintf(stderr,
                 "ConnServer: client %s exceeded its send queue limit of %llu bytes and was disconnected\n",
                 client.name.c_str(), m_queueLimit);
    ++m_cutQueueLimit;
    dropClient(client);
  }
}

void ClientSender::evictOverTotal() {
  // The log's held part is measured from the lowest position of the clients
  // that are still served, so it is recomputed after each eviction.
  for (;;) {
    // With log end 1000 and clients at 100 and 900 the log holds 900 bytes; dropping the first
    // client leaves 100. Each round returns or marks one more client dead, so the loop ends.
    std::uint64_t lowest = m_log.end();
    Client* furthest = nullptr;
    std::uint64_t most = 0;
    for (auto& entry : m_clients) {
      Client& client = *entry.second;
      if (client.dead || client.removed) continue;
      if (client.joined) lowest = std::min(lowest, client.position);
      std::uint64_t queued = client.queued(m_log.end());
      if (queued > most) {
        most = queued;
        furthest = &client;
      }
    }
    m_lowestPosition = lowest;
    if (furthest == nullptr || heldBytes() <= m_totalLimit) return;
    std::fprintf(stderr,
                 "ConnServer: client %s was disconnected: %llu bytes were queued for it while the queues of "
                 "all clients held over their total limit of %llu bytes\n",
                 furthest->name.c_str(), static_cast<unsigned long long>(most), m_totalLimit);
    ++m_cutTotalLimit;
    dropClient(*furthest);
  }
}

void ClientSender::releaseLog() {
  // Starting from the end means that with no client left to serve the whole log is released.
  std::uint64_t lowest = m_log.end();
  unsigned long joined = 0;
  for (auto& entry : m_clients) {
    const Client& client = *entry.second;
    if (!client.joined || client.dead || client.removed) continue;
    ++joined;
    lowest = std::min(lowest, client.position);
  }
  m_joined = joined;
  m_lowestPosition = lowest;
  m_log.release(lowest);
}

bool ClientSender::buildBatch(Client& client, Batch& batch) {
  batch.client = &client;
  batch.pieces = 0;
  batch.bytes = 0;
  // An own message is due once the client has reached the offset it follows. position does not
  // move while own bytes are sent, so a half-sent message is finished before any broadcast
  // follows.
  batch.own = !client.own.empty() && (!client.joined || client.own.front().after <= client.position);
  if (batch.own) {
    // Only the front message can be partly sent, so skip drops to 0 after it.
    std::size_t skip = client.ownSent;
    for (Client::Own& message : client.own) {
      // The size is tested before adding, so the last message may carry the batch past
      // maxBatchBytes, and a single larger message can still go out.
      if (batch.pieces == maxPieces || batch.bytes >= maxBatchBytes) break;
      if (client.joined && message.after > client.position) break;
      batch.iov[batch.pieces].iov_base = message.bytes.data() + skip;
      batch.iov[batch.pieces].iov_len = message.bytes.size() - skip;
      batch.bytes += message.bytes.size() - skip;
      ++batch.pieces;
      skip = 0;
    }
  } else if (client.joined) {
    // Stops where the next own message belongs. With position 100, after 150 and log end 200,
    // bytes 100 to 150 go now, then the own message, then 150 to 200.
    std::uint64_t to = client.own.empty() ? m_log.end() : client.own.front().after;
    if (to > client.position) {
      batch.pieces = m_log.gather(client.position, to, batch.iov, maxPieces, maxBatchBytes);
      for (int i = 0; i < batch.pieces; ++i) batch.bytes += batch.iov[i].iov_len;
    }
  }
  return batch.bytes > 0;
}

void ClientSender::finishBatch(Batch& batch, long sent, int error) {
  Client& client = *batch.client;
  // remove() may have marked the client while the mutex was free. Its ownBytes stay as they are,
  // and dropRemoved subtracts them.
  if (client.dead || client.removed) return;
  // After EINTR nothing changes, so the next pass offers the same bytes again.
  if (sent < 0) {
    if (error == EAGAIN || error == EWOULDBLOCK) {
      client.blocked = true;
    } else if (error != EINTR) {
      dropClient(client);  // the peer is gone; its reading thread ends the client
    }
    return;
  }
  if (!batch.own) {
    client.position += static_cast<std::uint64_t>(sent);
    return;
  }
  std::size_t left = static_cast<std::size_t>(sent);
  client.ownBytes -= left;
  m_ownTotal -= left;
  // With messages of 100 and 50 bytes, ownSent 30 and 90 bytes sent, the first 70 finish the front
  // message and the other 20 become the new ownSent.
  while (left > 0) {
    std::size_t rest = client.own.front().bytes.size() - client.ownSent;
    if (left < rest) {
      client.ownSent += left;
      break;
    }
    left -= rest;
    client.ownSent = 0;
    client.own.pop_front();
  }
}

void ClientSender::ioLoop() {
  std::vector<Batch> batches;
  std::vector<long> results;
  std::vector<int> errors;
  epoll_event events[256];
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stopping) {
    // Removed clients go first, so their bytes do not count towards the total and evict others.
    // releaseLog follows the evictions to free what the evicted clients held back.
    dropRemoved();
    evictOverLimit();
    evictOverTotal();
    releaseLog();
    batches.clear();
    bool anyBlocked = false;
    bool anyWaiting = false;  // a joined client that would take bytes at once
    for (auto& entry : m_clients) {
      Client& client = *entry.second;
      if (client.dead) continue;
      if (client.blocked) {
        anyBlocked = true;
        continue;
      }
      if (client.joined) anyWaiting = true;
      batches.emplace_back();
      if (!buildBatch(client, batches.back())) batches.pop_back();
    }
    if (batches.empty()) {
      // Sleep until a byte arrives for a client that can take it, or until
      // the slowest client may have run over its limit.
      // A sleeping thread is also woken before the log alone would take the
      // held bytes over the total limit.
      std::uint64_t roomInTotal = m_totalLimit > m_ownTotal ? m_totalLimit - m_ownTotal : 0;
      // With lowest position 1000, a queue limit of 500 and 200 bytes of room in the total, the
      // threshold is 1200. If a joined client could take bytes at once, the next byte logged wakes
      // the thread.
      m_wakeAbove =
          anyWaiting ? m_log.end()
                     : (m_joined > 0 ? m_lowestPosition + std::min<std::uint64_t>(m_queueLimit, roomInTotal)
                                     : noWake);
      m_idle = true;
    }
    lock.unlock();
    int timeout = batches.empty() ? -1 : 0;
    // With work at hand epoll is only polled, and only if some client is blocked, so busy clients
    // do not keep a blocked one from being noticed.
    int ready = (timeout == 0 && !anyBlocked) ? 0 : epoll_wait(m_epoll, events, 256, timeout);
    results.assign(batches.size(), 0);
    errors.assign(batches.size(), 0);
    for (std::size_t i = 0; i < batches.size(); ++i) {
      msghdr message{};
      message.msg_iov = batches[i].iov;
      message.msg_iovlen = static_cast<std::size_t>(batches[i].pieces);
      results[i] = ::sendmsg(batches[i].client->socket, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
      errors[i] = results[i] < 0 ? errno : 0;
    }
    lock.lock();
    m_idle = false;
    // Events are applied before the send results: they are older, so an EAGAIN from this pass must
    // have the last word on blocked.
    for (int i = 0; i < ready; ++i) {
      if (events[i].data.u64 == 0) {
        std::uint64_t count;
        (void)!::read(m_wakeEvent, &count, sizeof count);
        m_wakePending = false;
        continue;
      }
      auto it = m_clients.find(events[i].data.u64);
      if (it != m_clients.end()) it->second->blocked = false;
    }
    for (std::size_t i = 0; i < batches.size(); ++i) finishBatch(batches[i], results[i], errors[i]);
  }
  // Lets a waiting remove() erase its client itself, as no further pass will.
  m_threadDone = true;
  m_removed.notify_all();
}

}  // namespace zor::connect_detail

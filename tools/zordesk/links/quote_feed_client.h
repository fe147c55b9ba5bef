// QuoteFeedClient: the desktop's subscription to the server's quote feed (a
// FANOUT broadcast over TCP in the connection library's framing, see
// zor/connframe.h). It connects to HOST:PORT, takes the snapshot and the
// update rounds that follow, and merges every packed quote into the
// QuoteStore (quote_feed_message.h); the store's observers post the repaints.
//
// The link's state is kept in link(): connecting until the first message
// (the snapshot) arrived, then connected. A closed socket or a broken frame
// is a loss at once; so is a time longer than the silence limit without a
// whole message (the server sends a heartbeat at least once a second when it
// has nothing else; bytes that trickle in without completing one do not
// count). After
// a loss the client connects again with back-off (ReconnectBackoff) for as
// long as it runs; the new snapshot resynchronises the store (a quote that
// traded later than the snapshot's is kept) and the rounds after it follow
// in order on the same link.
//
// An address of NATS servers (nats://HOST:PORT,... or tls://...) is
// followed by NatsFeedClient (links/nats_feed_client.h) instead, into the
// same store and link, so that the windows see one feed either way.
//
// Threads: start() reads on a thread of its own, which waits for data at
// most 200 ms at a time, so stop() (or the destructor) ends it promptly.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "links/link_state.h"
#include "stores/quote_store.h"

class NatsFeedClient;

class QuoteFeedClient {
 public:
  static constexpr std::chrono::milliseconds defaultSilenceLimit{3000};

  explicit QuoteFeedClient(QuoteStore& store);
  ~QuoteFeedClient();
  QuoteFeedClient(const QuoteFeedClient&) = delete;
  QuoteFeedClient& operator=(const QuoteFeedClient&) = delete;

  // Connects now and keeps the link up from then on. An empty string when
  // the first connection was made, else why not (the client keeps trying,
  // except for an address without a port).
  std::string start(const std::string& address);
  void stop();
  // Ends the wait between two attempts to connect: the next one starts now
  // (nothing changes while connected). Any thread.
  void connectNow();
  // Before start: how long the link may be silent before it counts as lost.
  void setSilenceLimit(std::chrono::milliseconds limit) { m_silenceLimit = limit; }
  // Before start: for a NATS feed, the credentials file (NATS .creds or one
  // line user:password) and the CA file of the servers' certificates.
  void setNatsFiles(std::string credentials, std::string caFile);

  unsigned long messages() const;
  unsigned long quotes() const;
  // Messages that were not whole (cut images, unknown kind); the link stays.
  unsigned long badMessages() const;
  // Whether a link is open now (false from a loss until the next connection).
  bool connected() const;
  // Steady-clock nanoseconds of the last receive that brought data (0 before
  // the first); the store's observers, called on the feed thread, read the
  // arrival of the message they are told of here.
  std::int64_t lastArrivalNs() const;
  LinkState& link() { return m_link; }
  const LinkState& link() const { return m_link; }

 private:
  void run(std::string address, int fd);
  // Reads the open link until it is lost or the client stops; why it ended.
  std::string follow(int fd);
  // Waits for the delay or stop(); false when stopping.
  bool pause(std::chrono::milliseconds delay);

  QuoteStore& m_store;
  LinkState m_link{"feed", "Kursfeed"};
  std::chrono::milliseconds m_silenceLimit = defaultSilenceLimit;
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::atomic<bool> m_running{false};
  bool m_connectNow = false;  // under m_mutex
  std::atomic<bool> m_connected{false};
  std::atomic<unsigned long> m_messages{0}, m_quotes{0}, m_badMessages{0};
  std::atomic<std::int64_t> m_lastArrivalNs{0};
  std::unique_ptr<NatsFeedClient> m_nats;  // set by start() for a NATS address
  std::string m_natsCredentials, m_natsCaFile;
};

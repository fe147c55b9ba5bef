// NatsFeedClient: the desktop's quote feed from a NATS cluster that
// zorbridge publishes to (docs/scale.md), for QuoteFeedClient when the feed
// address is nats://... or tls://.... Every venue the bridge announces (in a
// live message or its heartbeat) is followed the same way:
//   1. its live messages on zor.v.<venue> are buffered from the start;
//   2. its last values are asked of the bridge (a request on
//      zor.snap.<venue>, answered with blocks of the venue's newest values,
//      which 50 desktops at once take in a few dozen milliseconds); when no
//      bridge answers wholly (silent for 1 s) they are read from the stream
//      ZORQ until a new bridge run is seen (an ordered consumer,
//      last message per subject, filter zor.q.<venue>.>, or zor.q.> when
//      several venues want theirs at the same time; a redelivered
//      message, whose stream sequence is not above the last one taken, is
//      dropped) and merged where newer;
//   3. the buffered live messages are merged where newer, and the venue is
//      live: later messages are merged as they come.
// A gap in Zor-Seq (also one the heartbeat shows after the last message), a
// new Zor-Epoch (the bridge restarted), a reconnect to another server or
// messages the library dropped for a slow reader make the venue (all venues
// for a reconnect or drop) stale and take its snapshot again.
//
// The link (LinkState) is connecting until a heartbeat (which names every
// venue) came and every venue is live, then connected; lost with the reason when NATS is unreachable or
// refuses the login or certificate (tried again with ReconnectBackoff, so a refused login is not retried in a
// fast loop), when no heartbeat came for the silence limit, and "Daten verloren, Neuaufbau" while a venue
// that was live resynchronises.
//
// Threads: a worker thread of its own connects, takes the snapshots and
// keeps the link's state; the library's threads deliver the live messages
// and heartbeats. stop() ends everything within about 200 ms plus a
// snapshot read under way (each read waits at most 1 s).
#pragma once

#include <nats/nats.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "links/link_state.h"
#include "stores/quote_store.h"

class NatsFeedClient {
 public:
  struct Files {
    std::string credentials;  // a NATS .creds file or one line user:password
    std::string caFile;       // CA of the servers' certificates (turns TLS on)
  };
  // The most live messages buffered for a venue while its snapshot is read;
  // beyond that the venue starts again.
  static constexpr std::size_t maxBuffered = 20000;
  // Pending limits of each subscription (the library's default would let a
  // slow desktop grow without bound).
  static constexpr int pendingMessages = 50000;
  static constexpr int pendingBytes = 64 * 1024 * 1024;

  NatsFeedClient(QuoteStore& store, LinkState& link);
  ~NatsFeedClient();
  NatsFeedClient(const NatsFeedClient&) = delete;
  NatsFeedClient& operator=(const NatsFeedClient&) = delete;

  // Starts the worker; empty when the first connection was made, else why
  // not (the worker keeps trying).
  std::string start(const std::string& urls, const Files& files, std::chrono::milliseconds silenceLimit);
  void stop();

  unsigned long messages() const { return m_messages; }
  unsigned long quotes() const { return m_quotes; }
  unsigned long badMessages() const { return m_badMessages; }
  bool connected() const { return m_connected; }
  std::int64_t lastArrivalNs() const { return m_lastArrivalNs; }

 private:
  struct Venue {
    std::string epoch;
    std::uint64_t seq = 0;      // the last Zor-Seq seen
    std::uint64_t beatSeq = 0;  // what the last heartbeat said
    bool live = false;
    bool wasLive = false;
    bool wanted = true;       // a snapshot is to be taken
    unsigned generation = 0;  // counts restarts, so a snapshot under way knows it is void
    std::vector<std::vector<unsigned char>> buffered;
  };

  void run();
  bool connect(std::string& reason);
  void disconnect();
  // Takes the venues' snapshot; false when it could not be read (they are
  // wanted again).
  bool snapshot(const std::vector<std::int32_t>& venues);
  // The venues' last values from the stream.
  bool readStream(const std::vector<std::int32_t>& venues);
  // One venue's values as the bridge serves them (zor.snap.<venue>); false
  // when no bridge answered wholly.
  bool servedSnapshot(std::int32_t venue);
  void restart(Venue& venue);  // with m_mutex held
  void restartAll();
  void applyLive(const unsigned char* bytes, std::size_t length);
  void updateLink();
  bool pause(std::chrono::milliseconds delay);

  static void onLive(natsConnection*, natsSubscription*, natsMsg* msg, void* self);
  static void onBeat(natsConnection*, natsSubscription*, natsMsg* msg, void* self);
  static void onDisconnected(natsConnection*, void* self);
  static void onReconnected(natsConnection*, void* self);
  static void onError(natsConnection*, natsSubscription*, natsStatus status, void* self);

  QuoteStore& m_store;
  LinkState& m_link;
  std::string m_urls;
  Files m_files;
  std::chrono::milliseconds m_silenceLimit{3000};

  natsOptions* m_options = nullptr;
  natsConnection* m_connection = nullptr;
  jsCtx* m_js = nullptr;
  natsSubscription* m_liveSub = nullptr;
  natsSubscription* m_beatSub = nullptr;
  std::int64_t m_dropped = 0;
  std::atomic<bool> m_bridgeServes{true};  // false once no bridge answered a snapshot request

  std::mutex m_mutex;  // guards m_venues, m_lastBeat, m_beatSeen, m_down
  std::map<std::int32_t, Venue> m_venues;
  std::chrono::steady_clock::time_point m_lastBeat{};
  bool m_beatSeen = false;  // since the last (re)connection
  std::string m_down;       // why the connection is down now, empty while up

  std::thread m_thread;
  std::mutex m_wakeMutex;
  std::condition_variable m_wake;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_connected{false};
  std::atomic<bool> m_restartAll{false};
  std::atomic<unsigned long> m_messages{0}, m_quotes{0}, m_badMessages{0};
  std::atomic<std::int64_t> m_lastArrivalNs{0};
};

// QuotePublisher: the bridge's side of NATS. It connects to the cluster,
// creates the last-value stream ZORQ (subjects zor.q.>, one message per
// subject, file storage, the replicas asked for) or checks that the one
// there is such a stream, and then, for every feed message:
//   - per venue, the message with only that venue's images on zor.v.<venue>
//     (core NATS, at most feedImageLimit images a message), with the headers
//     Zor-Seq (per venue, from 1, never reset in one run; counted also for a
//     message that could not be sent, so a receiver sees the gap) and
//     Zor-Epoch (this run's id);
//   - per image, its last value on zor.q.<venue>.<security>.<expiry>.<strike>
//     (a JetStream publish; a store that fails or is not acknowledged in
//     time, as during a leader change, is published again from the newest
//     value on the next tick).
// tick() sends the heartbeat zor.hb (header Zor-Epoch, one line "<venue>
// <last Zor-Seq>" per venue, so a receiver sees a lost last message).
// A request on zor.snap.<venue> (queue group "zorbridge", so one of several
// bridges answers) is answered with the venue's newest values: feed
// snapshot messages of at most feedImageLimit images each, every one with
// Zor-Epoch and the venue's Zor-Seq when it was taken, the last one with
// Zor-Snap-Last; taken under the same lock as publish(), so the live
// messages after that Zor-Seq hold everything newer.
//
// Threads: publish() on the feed thread, tick() and stats() on another; the
// library's callbacks count and log on its own threads.
#pragma once

#include <nats/nats.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "nats_settings.h"

namespace zor::bridge {

inline constexpr const char* streamName = "ZORQ";
inline constexpr const char* streamSubjects = "zor.q.>";
inline constexpr const char* heartbeatSubject = "zor.hb";
inline constexpr const char* seqHeader = "Zor-Seq";
inline constexpr const char* epochHeader = "Zor-Epoch";
inline constexpr const char* snapshotSubjects = "zor.snap.*";
inline constexpr const char* snapshotLastHeader = "Zor-Snap-Last";
// Instruments whose newest value is kept for publishing again (a feed with
// more gives up re-storing the rest instead of growing without end).
inline constexpr std::size_t maxKeptValues = 2'000'000;

class QuotePublisher {
 public:
  using Log = std::function<void(const std::string&)>;

  struct Stats {
    unsigned long messagesOut = 0;
    unsigned long valuesOut = 0;
    unsigned long storeRetries = 0;
    unsigned long reconnects = 0;
    unsigned long snapshotsServed = 0;
    std::size_t venues = 0;
    std::string server;  // the URL connected to now, empty while disconnected
  };

  explicit QuotePublisher(Log log);
  ~QuotePublisher();
  QuotePublisher(const QuotePublisher&) = delete;
  QuotePublisher& operator=(const QuotePublisher&) = delete;

  // Connects (trying for at most connectSeconds) and creates or checks the
  // stream. Empty on success, else why not.
  std::string start(const natslink::NatsSettings& settings, int replicas, int connectSeconds);
  void publish(const unsigned char* bytes, std::size_t length);
  void tick();
  Stats stats();
  const std::string& epoch() const { return m_epoch; }

 private:
  std::string ensureStream(int replicas, int connectSeconds);
  void store(const std::string& subject, const unsigned char* bytes, std::size_t length);
  static void onStoreError(jsCtx* js, jsPubAckErr* error, void* self);
  static void onSnapshotRequest(natsConnection* connection, natsSubscription* sub, natsMsg* request,
                                void* self);
  static void onDisconnected(natsConnection* connection, void* self);
  static void onReconnected(natsConnection* connection, void* self);
  static void onError(natsConnection* connection, natsSubscription* subscription, natsStatus status,
                      void* self);

  Log m_log;
  std::string m_epoch;
  natsOptions* m_options = nullptr;
  natsConnection* m_connection = nullptr;
  jsCtx* m_js = nullptr;
  natsSubscription* m_snapshotSub = nullptr;
  std::mutex m_mutex;  // guards what follows
  std::map<std::int32_t, std::uint64_t> m_seq;
  // Per venue, the newest image of each instrument by its subject.
  std::map<std::int32_t, std::map<std::string, std::vector<unsigned char>>> m_newest;
  std::size_t m_kept = 0;
  std::set<std::string> m_failed;
  std::atomic<unsigned long> m_messagesOut{0}, m_valuesOut{0}, m_storeRetries{0}, m_reconnects{0},
      m_snapshotsServed{0};
};

}  // namespace zor::bridge

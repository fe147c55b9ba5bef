// QuoteFeed: the simulator's broadcast of quote updates over FANOUT
// (multiServer: TCP port and named pipe). A client that connects joins the
// updates and gets a snapshot of every quote before the next round; once per
// interval the
// publisher thread packs the quotes that traded since the last round and
// hands them to all subscribers in one broadcast.
//
// Message (docs/protocol.md, "Quote feed"; wire/quote_feed_codec.h): uint16
// kind (20 snapshot, 21 update), uint16 count, uint32 market time hhmmss,
// then count packed quote images, at most imagesPerMessage per message. When nothing else went out for
// heartbeatMilliseconds, an update of no images (the heartbeat) is sent, so a
// client can tell a quiet market from a dead link; a client that does not
// look for it merges nothing from it.
//
// Threads: the publisher thread is the feed's own; handleClient runs on the
// client's thread. The destructor stops the publisher, then the servers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "market.h"
#include "rate_meter.h"
#include "zor/fanout.h"

namespace marketd {

class QuoteFeed : public multiServer {
 public:
  QuoteFeed(Market& market, const char* pipeName, long port, long intervalMilliseconds);
  ~QuoteFeed() override;

  void handleClient(void* client) override;
  // Counts every message the feed broadcasts from now on (null: none). The
  // meter must outlive the feed.
  void countMessagesIn(RateMeter* meter) { m_sentMeter = meter; }

  static constexpr std::size_t imagesPerMessage = 500;
  static constexpr long heartbeatMilliseconds = 500;

 private:
  void publish();
  // The framed snapshot messages for a client joining now; with m_round held.
  std::shared_ptr<const std::vector<unsigned char>> snapshot();
  static std::vector<unsigned char> framed(const std::vector<std::vector<unsigned char>>& messages);
  // Broadcasts the heartbeat: an update of no images at the market time.
  void sendHeartbeat(const Market::Now& now);
  // The messages (without framing) of the quotes at the given indices.
  static std::vector<std::vector<unsigned char>> messages(const Market::Now& now,
                                                          const std::vector<std::size_t>& indices,
                                                          std::uint16_t kind);

  Market& m_market;
  long m_interval;
  std::mutex m_round;  // held for one round and for a new client's snapshot
  // Guarded by m_round: the state of the last round and its snapshot.
  std::uint64_t m_rounds = 0;
  Market::Now m_roundNow{};
  std::uint64_t m_snapshotRound = 0;
  std::shared_ptr<const std::vector<unsigned char>> m_snapshot;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::atomic<RateMeter*> m_sentMeter{nullptr};
  std::thread m_publisher;
};

}  // namespace marketd

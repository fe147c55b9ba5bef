// QuoteFeed (quote_feed.h).
#include "quote_feed.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "wire/quote_feed_codec.h"
#include "zor/connframe.h"
#include "zor/packedkurs.h"
#include "zor/pipelink.h"
#include "zor/recordfunctions.h"

namespace marketd {

QuoteFeed::QuoteFeed(Market& market, const char* pipeName, long port, long intervalMilliseconds)
    : multiServer(pipeName, port), m_market(market), m_interval(intervalMilliseconds) {
  // Started in the body, when the base class and the other members that publish() uses are
  // constructed.
  m_publisher = std::thread([this] { publish(); });
}

QuoteFeed::~QuoteFeed() {
  {
    // Set under m_lock, the mutex the publisher waits with: otherwise the flag could change
    // between its test of m_stopping and its sleep, and the wakeup would be lost until the next
    // timeout.
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopping = true;
  }
  m_wake.notify_all();
  // The publisher broadcasts through the servers, so it has to be finished before they are
  // stopped.
  m_publisher.join();
  stopServers();
}

// Splits the indices into runs of at most imagesPerMessage: 1201 indices give messages of 500, 500
// and 201 images. No indices give no message at all. Every quote is taken at now.moment, so the
// images of one call show the same instant.
std::vector<std::vector<unsigned char>> QuoteFeed::messages(const Market::Now& now,
                                                            const std::vector<std::size_t>& indices,
                                                            std::uint16_t kind) {
  std::vector<std::vector<unsigned char>> out;
  for (std::size_t start = 0; start < indices.size(); start += imagesPerMessage) {
    std::size_t end = std::min(indices.size(), start + imagesPerMessage);
    std::vector<unsigned char> message(zor::wire::quotefeed::headerSize);
    zor::wire::quotefeed::encodeHeader(
        {kind, static_cast<std::uint16_t>(end - start), static_cast<std::uint32_t>(timeValue(now.moment))},
        message.data());
    for (std::size_t i = start; i < end; ++i) {
      TKR record = now.day->quote(indices[i], now.moment);
      ExtKurs extended;
      TKR2EK(&record, &extended);
      zor::wire::quotefeed::appendImage(message, PackedKurs(&extended.kurs));
    }
    out.push_back(std::move(message));
  }
  return out;
}

// Puts a frame header with the message's size before each message and joins them all, so that one
// broadcast call can carry several messages.
std::vector<unsigned char> QuoteFeed::framed(const std::vector<std::vector<unsigned char>>& messages) {
  std::vector<unsigned char> block;
  for (const auto& message : messages) {
    unsigned char header[zor::frame::headerSize];
    zor::frame::encodeHeader(static_cast<std::uint32_t>(message.size()), header);
    block.insert(block.end(), header, header + sizeof header);
    block.insert(block.end(), message.begin(), message.end());
  }
  return block;
}

std::shared_ptr<const std::vector<unsigned char>> QuoteFeed::snapshot() {
  // Clients that join between the same two rounds share one block. The test for m_rounds > 0 is
  // needed because both counters start at 0 and would match before the first round, when the
  // quotes still move with the clock.
  if (m_snapshot && m_snapshotRound == m_rounds && m_rounds > 0) return m_snapshot;
  // Before the first round there is no round state to share: the quotes as
  // they are now.
  Market::Now now = m_rounds > 0 ? m_roundNow : m_market.now();
  std::vector<std::size_t> all(now.day->universe().securities().size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  // Built at the time of the last round rather than the current one, so trades made since then are
  // left to the next round's update. Call with m_round held, as the cached block has no lock of
  // its own.
  m_snapshot = std::make_shared<const std::vector<unsigned char>>(
      framed(messages(now, all, zor::wire::quotefeed::kindSnapshot)));
  m_snapshotRound = m_rounds;
  return m_snapshot;
}

namespace {
// A client that connected and closed at once (a connect storm) gets nothing.
bool peerHasClosed(int handle) {
  // The timeout of 0 makes this a look at the present state, not a wait. poll reports POLLHUP and
  // POLLERR without being asked; POLLRDHUP has to be requested.
  pollfd link{handle, POLLRDHUP, 0};
  return ::poll(&link, 1, 0) > 0 && (link.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}
}  // namespace

void QuoteFeed::handleClient(void* clientPointer) {
  auto* client = static_cast<ServerConnection*>(clientPointer);
  // Tested before m_round is taken, so connections that are already gone neither hold up the
  // publisher nor cause a snapshot to be built.
  if (peerHasClosed(client->handle())) return;
  // Between two rounds: the client joins and gets the quotes as of the last
  // round; the next round carries every trade since then, so nothing after
  // the snapshot is missed and nothing older follows it. The snapshot is
  // queued under the round lock (one copy of a shared block), so no round's
  // update can overtake it.
  std::lock_guard<std::mutex> round(m_round);
  client->joinBroadcasts();
  std::shared_ptr<const std::vector<unsigned char>> block = snapshot();
  if (!block->empty()) client->server()->broadcast(block->data(), block->size(), client->clientId());
}

// The header with a count of 0 is the whole message. It counts as one message in the meter, like
// any update.
void QuoteFeed::sendHeartbeat(const Market::Now& now) {
  unsigned char message[zor::wire::quotefeed::headerSize];
  zor::wire::quotefeed::encodeHeader(
      {zor::wire::quotefeed::kindUpdate, 0, static_cast<std::uint32_t>(timeValue(now.moment))}, message);
  broadcastMsg(message, sizeof message, 0);
  if (RateMeter* meter = m_sentMeter.load()) meter->add();
}

void QuoteFeed::publish() {
  std::shared_ptr<const TradingDay> day;
  std::vector<long> lastSeen;
  using Steady = std::chrono::steady_clock;
  const auto heartbeat = std::chrono::milliseconds(heartbeatMilliseconds);
  Steady::time_point nextRound = Steady::now(), lastSent = Steady::now();
  // m_lock guards m_stopping and the waits; m_round guards a round. The loop releases one before
  // taking the other, so the destructor can set the flag while a round is running.
  std::unique_lock<std::mutex> lock(m_lock);
  while (!m_stopping) {
    lock.unlock();
    std::unique_lock<std::mutex> round(m_round);
    Market::Now now = m_market.now();
    // With an interval of 1000 ms and a round that sent at 0, the wait ends at 500, a heartbeat
    // goes out, and the next wait ends at 1000 with a full round. With an interval below
    // heartbeatMilliseconds the round comes first, and quiet times are covered by the heartbeat
    // branch further down.
    if (Steady::now() < nextRound) {  // woken for the heartbeat only
      sendHeartbeat(now);
      lastSent = Steady::now();
      round.unlock();
      lock.lock();
      m_wake.wait_until(lock, std::min(nextRound, lastSent + heartbeat), [this] { return m_stopping; });
      continue;
    }
    if (now.day != day) {  // a new trading day: start from its current state
      day = now.day;
      // lastSeen runs parallel to the day's securities, so it is sized anew with each day; day
      // starts as null, which makes the first round pass here too.
      lastSeen.assign(day->universe().securities().size(), 0);
      for (std::size_t i = 0; i < lastSeen.size(); ++i) lastSeen[i] = day->lastTradeIndex(i, now.moment);
    }
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < lastSeen.size(); ++i) {
      long index = day->lastTradeIndex(i, now.moment);
      // Several trades of a security within one interval give a single image, that of its state at
      // now.moment.
      if (index != lastSeen[i]) {
        lastSeen[i] = index;
        changed.push_back(i);
      }
    }
    if (!changed.empty()) {
      std::vector<std::vector<unsigned char>> updates =
          messages(now, changed, zor::wire::quotefeed::kindUpdate);
      std::vector<unsigned char> block = framed(updates);  // one call for the round
      broadcast(block.data(), block.size(), 0);
      if (RateMeter* meter = m_sentMeter.load()) meter->add(updates.size());
      lastSent = Steady::now();
    } else if (Steady::now() - lastSent >= heartbeat) {
      sendHeartbeat(now);
      lastSent = Steady::now();
    }
    // Raising the count makes the cached snapshot stale; the next client to join builds one from
    // m_roundNow.
    ++m_rounds;
    m_roundNow = now;
    // Measured from the end of the round, so a slow round delays the following ones instead of
    // letting them pile up.
    nextRound = Steady::now() + std::chrono::milliseconds(m_interval);
    round.unlock();
    lock.lock();
    m_wake.wait_until(lock, std::min(nextRound, lastSent + heartbeat), [this] { return m_stopping; });
  }
}

}  // namespace marketd

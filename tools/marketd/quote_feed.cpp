// QuoteFeed (quote_feed.h).
#include "quote_feed.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "zor/connframe.h"
#include "zor/packedkurs.h"
#include "zor/recordfunctions.h"
#include "zor/tesselprotocol.h"

namespace marketd {

QuoteFeed::QuoteFeed(Market& market, const char* pipeName, long port, long intervalMilliseconds)
    : multiServer(pipeName, port), m_market(market), m_interval(intervalMilliseconds) {
  m_publisher = std::thread([this] { publish(); });
}

QuoteFeed::~QuoteFeed() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_publisher.join();
  stopServers();
}

std::vector<std::vector<unsigned char>> QuoteFeed::messages(const Market::Now& now,
                                                            const std::vector<std::size_t>& indices,
                                                            std::uint16_t kind) {
  std::vector<std::vector<unsigned char>> out;
  for (std::size_t start = 0; start < indices.size(); start += imagesPerMessage) {
    std::size_t end = std::min(indices.size(), start + imagesPerMessage);
    std::vector<unsigned char> message(8);
    zor::tessel::writeU16(message.data(), kind);
    zor::tessel::writeU16(message.data() + 2, static_cast<std::uint16_t>(end - start));
    zor::tessel::writeU32(message.data() + 4, static_cast<std::uint32_t>(timeValue(now.moment)));
    for (std::size_t i = start; i < end; ++i) {
      TKR record = now.day->quote(indices[i], now.moment);
      ExtKurs extended;
      TKR2EK(&record, &extended);
      PackedKurs packed(&extended.kurs);
      auto* image = reinterpret_cast<const unsigned char*>(packed.packedData());
      message.insert(message.end(), image, image + packed.packedLength());
    }
    out.push_back(std::move(message));
  }
  return out;
}

void QuoteFeed::handleClient(void* clientPointer) {
  auto* client = static_cast<ServerConnection*>(clientPointer);
  // Between two rounds: the client joins, then gets the quotes as they are
  // now; the next round carries every trade since the last one, so nothing
  // after the snapshot is missed and nothing older follows it.
  std::lock_guard<std::mutex> round(m_round);
  client->joinBroadcasts();
  Market::Now now = m_market.now();
  std::vector<std::size_t> all(now.day->universe().securities().size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  for (const auto& message : messages(now, all, kindSnapshot)) {
    if (client->writeMsg(message.data(), message.size()) != 0) return;
  }
}

void QuoteFeed::sendHeartbeat(const Market::Now& now) {
  unsigned char message[8];
  zor::tessel::writeU16(message, kindUpdate);
  zor::tessel::writeU16(message + 2, 0);
  zor::tessel::writeU32(message + 4, static_cast<std::uint32_t>(timeValue(now.moment)));
  broadcastMsg(message, sizeof message, 0);
}

void QuoteFeed::publish() {
  std::shared_ptr<const TradingDay> day;
  std::vector<long> lastSeen;
  using Steady = std::chrono::steady_clock;
  const auto heartbeat = std::chrono::milliseconds(heartbeatMilliseconds);
  Steady::time_point nextRound = Steady::now(), lastSent = Steady::now();
  std::unique_lock<std::mutex> lock(m_lock);
  while (!m_stopping) {
    lock.unlock();
    std::unique_lock<std::mutex> round(m_round);
    Market::Now now = m_market.now();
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
      lastSeen.assign(day->universe().securities().size(), 0);
      for (std::size_t i = 0; i < lastSeen.size(); ++i) lastSeen[i] = day->lastTradeIndex(i, now.moment);
    }
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < lastSeen.size(); ++i) {
      long index = day->lastTradeIndex(i, now.moment);
      if (index != lastSeen[i]) {
        lastSeen[i] = index;
        changed.push_back(i);
      }
    }
    if (!changed.empty()) {
      std::vector<unsigned char> block;  // framed messages: one broadcast call for the round
      for (const auto& message : messages(now, changed, kindUpdate)) {
        unsigned char header[zor::frame::headerSize];
        zor::frame::encodeHeader(static_cast<std::uint32_t>(message.size()), header);
        block.insert(block.end(), header, header + sizeof header);
        block.insert(block.end(), message.begin(), message.end());
      }
      broadcast(block.data(), block.size(), 0);
      lastSent = Steady::now();
    } else if (Steady::now() - lastSent >= heartbeat) {
      sendHeartbeat(now);
      lastSent = Steady::now();
    }
    nextRound = Steady::now() + std::chrono::milliseconds(m_interval);
    round.unlock();
    lock.lock();
    m_wake.wait_until(lock, std::min(nextRound, lastSent + heartbeat), [this] { return m_stopping; });
  }
}

}  // namespace marketd

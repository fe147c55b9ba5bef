// QuoteFeedClient: the desktop's subscription to the server's quote feed (a
// FANOUT broadcast over TCP in the connection library's framing, see
// zor/connframe.h). It connects to HOST:PORT, takes the snapshot and the
// update rounds that follow, and merges every packed quote into the
// QuoteStore (quote_feed_message.h); the store's observers post the repaints.
//
// Threads: start() reads on a thread of its own, which waits for data at
// most 200 ms at a time, so stop() (or the destructor) ends it promptly.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "quote_store.h"

class QuoteFeedClient {
 public:
  explicit QuoteFeedClient(QuoteStore& store);
  ~QuoteFeedClient();
  QuoteFeedClient(const QuoteFeedClient&) = delete;
  QuoteFeedClient& operator=(const QuoteFeedClient&) = delete;

  // An empty string when connected, else why not.
  std::string start(const std::string& address);
  void stop();

  unsigned long messages() const { return m_messages; }
  unsigned long quotes() const { return m_quotes; }
  // Messages that were not whole (cut images, unknown kind); the link stays.
  unsigned long badMessages() const { return m_badMessages; }
  // False once the server closed the link or sent a broken frame.
  bool connected() const { return m_connected; }
  // Steady-clock nanoseconds of the last receive that brought data (0 before
  // the first); the store's observers, called on the feed thread, read the
  // arrival of the message they are told of here.
  std::int64_t lastArrivalNs() const { return m_lastArrivalNs; }

 private:
  void run(int fd);

  QuoteStore& m_store;
  std::thread m_thread;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_connected{false};
  std::atomic<unsigned long> m_messages{0}, m_quotes{0}, m_badMessages{0};
  std::atomic<std::int64_t> m_lastArrivalNs{0};
};

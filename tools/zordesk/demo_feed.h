// DemoFeed: quotes for the desktop when no market-data server is connected.
// It loads a stock list of made-up securities for each venue and then, on a
// thread of its own, moves one last price every 50 ms through
// QuoteStore::merge, as the broadcast of the server does, and rolls the
// quotes over when the date changes.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "quote_store.h"

class DemoFeed {
 public:
  DemoFeed(QuoteStore& store, std::vector<long> venues, long securitiesPerVenue);
  ~DemoFeed();
  DemoFeed(const DemoFeed&) = delete;
  DemoFeed& operator=(const DemoFeed&) = delete;

  void start();
  void stop();

 private:
  void run();

  QuoteStore& m_store;
  std::vector<long> m_venues;
  long m_count;
  std::thread m_thread;
  std::atomic<bool> m_running{false};
};

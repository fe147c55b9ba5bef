// Market: the simulator's data as the servers see it: the trading day of the
// current date (rebuilt when the date changes), the market time and the news
// desk. The market time follows the local clock, or starts at a chosen time
// of day and runs at a chosen speed (0 freezes it, for reproducible
// replies). All operations may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "news_desk.h"
#include "trading_day.h"

namespace marketd {

class Market {
 public:
  // startSeconds < 0: the market time is the local time of day.
  // mainVenueSize: the equities of venue 2 (market_universe.h).
  Market(std::uint64_t seed, long startSeconds, double speed, long mainVenueSize = defaultMainVenueSize);

  struct Now {
    std::shared_ptr<const TradingDay> day;
    long moment;  // seconds of the day
  };
  Now now();
  NewsDesk& news() { return m_news; }

 private:
  std::uint64_t m_seed;
  long m_startSeconds;
  double m_speed;
  long m_mainVenueSize;
  std::chrono::steady_clock::time_point m_started;
  std::mutex m_lock;
  std::shared_ptr<const TradingDay> m_day;
  NewsDesk m_news;
};

}  // namespace marketd

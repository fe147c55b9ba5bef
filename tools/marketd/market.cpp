// Market (market.h).
#include "market.h"

#include "zor/clock.h"

namespace marketd {

// Supplies the trading day and the market time together, building the day on first use and again
// when the local date changes.
Market::Market(std::uint64_t seed, long startSeconds, double speed, long mainVenueSize)
    : m_seed(seed),
      m_startSeconds(startSeconds),
      m_speed(speed),
      m_mainVenueSize(mainVenueSize),
      m_started(std::chrono::steady_clock::now()),
      m_news(seed) {}

Market::Now Market::now() {
  std::tm local = zor::localNow();
  long moment = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
  if (m_startSeconds >= 0) {
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    // Started at 34200 with speed 60, ten real seconds give 34800. The next line holds the time at
    // the day's last second.
    moment = m_startSeconds + static_cast<long>(elapsed * m_speed);
    if (moment > 86399) moment = 86399;
  }
  IDate today(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  // Held during the build, so concurrent callers wait for one shared day.
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_day || m_day->date() != today)
    m_day = std::make_shared<const TradingDay>(m_seed, today, m_mainVenueSize);
  return Now{m_day, moment};
}

}  // namespace marketd

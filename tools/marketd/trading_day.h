// TradingDay: the simulated market of one date. For every security of the
// universe it holds the day's trades (time, price, quantity and the running
// volume, high and low), generated from the seed and the date; the quote of a
// security at any moment of the day is read from them, so the quotes move
// over the trading day and the same seed, date and moment always give the
// same quote. Immutable once built; shared by all client threads.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "market_universe.h"
#include "zor/idate.h"
#include "zor/records.h"

namespace marketd {

struct Trade {
  std::int32_t time;  // seconds of the day
  float price;
  float quantity;
  float volume;  // of the day up to and including this trade
  float high;
  float low;
};

class TradingDay {
 public:
  TradingDay(std::uint64_t seed, const IDate& date, long mainVenueSize = defaultMainVenueSize);

  const IDate& date() const { return m_date; }
  const MarketUniverse& universe() const { return m_universe; }
  std::size_t tradeCount() const { return m_trades.size(); }

  // The index of the security's last trade at or before the moment (seconds
  // of the day), or -1 before its first trade.
  long lastTradeIndex(std::size_t security, long moment) const;
  // The security's trades up to and including the moment, oldest first; a
  // trade's index in it is its number of the day.
  std::span<const Trade> tradesUntil(std::size_t security, long moment) const;
  // The server's quote record of the security at the moment.
  TKR quote(std::size_t security, long moment) const;

 private:
  void generateTrades(std::uint64_t seed, std::size_t security);

  IDate m_date;
  float m_previousDate;  // day + month / 100 of the previous weekday
  MarketUniverse m_universe;
  std::vector<Trade> m_trades;
  std::vector<std::size_t> m_firstTrade;  // per security, with one entry past the end
};

// hhmmss of seconds of the day, as the quote's time value holds it.
float timeValue(long seconds);

}  // namespace marketd

// TradingDay: the trades of one date and quotes read from them (trading_day.h).
#include "trading_day.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hashing.h"
#include "zor/identifiers.h"

namespace marketd {

namespace {

// Generates a date's trades and reads quotes back out of them. The constructor appends one
// security after another to a single trade vector and notes where each begins, so two neighbouring
// offsets bound a security's trades. quote() takes its prices from the last trade not later than
// the moment and seeds the bid and ask from that trade's index, so both hold still between two
// trades. Trade prices and bids pass through roundTo(), which yields a multiple of the step and at
// least one step.
float roundTo(double value, float step) {
  return static_cast<float>(std::max<double>(step, std::round(value / step) * step));
}

// Goes back one day, then on past a weekend: Monday and Sunday both give the Friday before. Public
// holidays count as weekdays.
IDate previousWeekday(const IDate& date) {
  IDate day = date - 1;
  while (day.dayOfWeek() == IDate::saturday || day.dayOfWeek() == IDate::sunday) day = day - 1;
  return day;
}

}  // namespace

// 34205 seconds are 9 h, 30 min and 5 s and give 93005. The day's largest value, 235959, is below
// 2^24, so a float holds it exactly.
float timeValue(long seconds) {
  return static_cast<float>(seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60);
}

TradingDay::TradingDay(std::uint64_t seed, const IDate& date, long mainVenueSize)
    : m_date(date), m_universe(seed, date, mainVenueSize) {
  IDate previous = previousWeekday(date);
  m_previousDate = static_cast<float>(previous.dayOfMonth() + previous.monthOfYear() / 100.0);
  std::size_t count = m_universe.securities().size();
  m_firstTrade.reserve(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    m_firstTrade.push_back(m_trades.size());
    generateTrades(seed, i);
  }
  // This extra offset gives the last security an end too. A security without trades has two equal
  // offsets.
  m_firstTrade.push_back(m_trades.size());
}

void TradingDay::generateTrades(std::uint64_t seed, std::size_t index) {
  const Security& s = m_universe.securities()[index];
  // Seeded from the security's own identifying fields, not its index, so the random stream does
  // not depend on the security's place in the universe.
  Stream random(hash(seed, static_cast<std::uint64_t>(m_date.julianDate()),
                     hash(static_cast<std::uint64_t>(s.hapl), static_cast<std::uint64_t>(s.securityNumber)),
                     hash(static_cast<std::uint64_t>(s.expiryCode), static_cast<std::uint64_t>(s.strike))));
  int count = s.tradesPerDay;
  std::size_t first = m_trades.size();
  for (int i = 0; i < count; ++i) {
    m_trades.push_back(
        Trade{static_cast<std::int32_t>(random.between(s.sessionOpen, s.sessionClose - 1)), 0, 0, 0, 0, 0});
  }
  // The times were drawn in random order. They must be sorted before the running volume, high and
  // low are added up, and lastTradeIndex() searches by this order. Only the part just appended is
  // sorted.
  std::sort(m_trades.begin() + static_cast<long>(first), m_trades.end(),
            [](const Trade& a, const Trade& b) { return a.time < b.time; });

  double price = s.prevClose * std::exp(random.normal() * s.volatility * 0.3);
  // Independent steps add up with the square root of their number, so the day's volatility is
  // divided by it: 0.02 over 100 trades gives 0.002.
  double step = s.volatility / std::sqrt(std::max(count, 1));
  float volume = 0, high = 0, low = 0;
  for (std::size_t i = first; i < m_trades.size(); ++i) {
    // The unrounded price is carried on, so rounding to the tick does not build up from trade to
    // trade.
    if (i > first) price *= std::exp(random.normal() * step);
    Trade& t = m_trades[i];
    t.price = roundTo(price, s.tick);
    t.quantity = s.lot * static_cast<float>(random.between(1, 20));
    volume += t.quantity;
    high = i == first ? t.price : std::max(high, t.price);
    low = i == first ? t.price : std::min(low, t.price);
    t.volume = volume;
    t.high = high;
    t.low = low;
  }
}

// The result is an index into all trades, not into the security's own. With trades at 10, 20, 20
// and 30, moment 20 finds the third.
long TradingDay::lastTradeIndex(std::size_t security, long moment) const {
  auto first = m_trades.begin() + static_cast<long>(m_firstTrade[security]);
  auto last = m_trades.begin() + static_cast<long>(m_firstTrade[security + 1]);
  auto after = std::partition_point(first, last, [moment](const Trade& t) { return t.time <= moment; });
  return after == first ? -1 : static_cast<long>(after - m_trades.begin()) - 1;
}

std::span<const Trade> TradingDay::tradesUntil(std::size_t security, long moment) const {
  std::size_t first = m_firstTrade[security];
  long last = lastTradeIndex(security, moment);
  // last counts from the start of the whole vector: first 100 and last 104 make 5 trades.
  std::size_t count = last < 0 ? 0 : static_cast<std::size_t>(last) + 1 - first;
  return {m_trades.data() + first, count};
}

TKR TradingDay::quote(std::size_t security, long moment) const {
  const Security& s = m_universe.securities()[security];
  TKR r;
  std::memset(&r, 0, sizeof r);
  r.stammId = static_cast<std::uint16_t>(s.stammId);
  r.hapl = static_cast<std::uint16_t>(s.hapl);
  r.securityNumber = s.securityNumber;
  r.expiryCode = static_cast<std::uint16_t>(s.expiryCode);
  r.strike = static_cast<std::uint16_t>(s.strike);
  r.month = static_cast<std::uint8_t>(m_date.monthOfYear());
  r.day = static_cast<std::uint8_t>(m_date.dayOfMonth());
  std::memcpy(r.symbol, s.symbol, sizeof r.symbol);
  std::memcpy(r.name, s.name, sizeof r.name);
  float v[kursValueCount];
  // -1 marks a value as absent; the steps below fill in what is known at the moment.
  std::fill(v, v + kursValueCount, -1.0f);
  v[kvPrevClose] = s.prevClose;
  v[kvPrevVolume] = s.prevVolume;
  v[kvPrevDate] = m_previousDate;
  v[kvPrevSuffix] = s.suffixCode;
  v[kvLastSuffix] = s.suffixCode;

  long index = lastTradeIndex(security, moment);
  // index is -1 before the first trade; adding 2 keeps the hashed number positive.
  Stream random(hash(static_cast<std::uint64_t>(index + 2), static_cast<std::uint64_t>(s.securityNumber),
                     static_cast<std::uint64_t>(s.hapl)));
  double middle = s.prevClose;
  if (index >= 0) {
    const Trade& t = m_trades[static_cast<std::size_t>(index)];
    middle = t.price;
    v[kvOpen] = m_trades[m_firstTrade[security]].price;
    v[kvHigh] = t.high;
    v[kvLow] = t.low;
    v[kvLast] = t.price;
    v[kvTime] = timeValue(t.time);
    v[kvLastQuantity] = t.quantity;
    v[kvVolume] = t.volume;
  }
  // Bid and ask start with the session, even before a first trade, then around the previous close.
  if (moment >= s.sessionOpen) {
    // With middle 100, tick 0.01 and a draw of 0.75 the spread is 0.20, the bid 99.90 and the ask
    // 100.10.
    float spread = std::max(s.tick, roundTo(middle * (0.0005 + random.unit() * 0.002), s.tick));
    v[kvBid] = roundTo(middle - spread / 2, s.tick);
    v[kvAsk] = v[kvBid] + spread;
    v[kvBidQuantity] = s.lot * static_cast<float>(random.between(1, 50));
    v[kvAskQuantity] = s.lot * static_cast<float>(random.between(1, 50));
  }
  if (HaPlId::isHaplWithoutLast(s.hapl)) {  // only bid and ask are published there
    v[kvLast] = v[kvOpen] = v[kvHigh] = v[kvLow] = v[kvLastQuantity] = v[kvVolume] = -1;
  }
  if (s.kind == Instrument::call || s.kind == Instrument::put || s.kind == Instrument::future ||
      s.kind == Instrument::usOption) {
    v[kvOpenInterest] = s.lot * static_cast<float>(hash(static_cast<std::uint64_t>(security), 7) % 2000);
    v[kvSettlement] = s.prevClose;
  }
  std::memcpy(r.values, v, sizeof v);
  return r;
}

}  // namespace marketd

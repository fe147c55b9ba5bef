// TradeStore: the trades of the instruments a time-and-sales window shows,
// each as the server's tick request tells it (trade number, time, price,
// size, the day's volume), oldest first. The market session fills it; the
// windows read it. An instrument keeps its newest maxTradesKept trades.
//
// Threads: every operation may be called from any thread (one mutex).
// Observers are told after the lock is released, on the thread that changed
// the store; they must not wait for a window thread (post, never send).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

struct TradeKey {
  long hapl = 0;
  long securityNumber = 0;
  long expiryCode = 0;
  long strike = 0;
  friend auto operator<=>(const TradeKey&, const TradeKey&) = default;
};

struct Trade {
  std::uint32_t number = 0;  // of the instrument's day, 0 the first
  long time = 0;             // hhmmss
  float price = 0;
  float size = 0;
  float volume = 0;  // of the day up to and including this trade
};

class TradeStoreObserver {
 public:
  virtual ~TradeStoreObserver() = default;
  virtual void tradesChanged(const TradeKey& key) = 0;
};

class TradeStore {
 public:
  static constexpr std::size_t maxTradesKept = 20000;

  // Adds the trades newer (by number) than the newest held, in their order;
  // tells the observers when any was new.
  void addTrades(const TradeKey& key, const std::vector<Trade>& trades);
  // Forgets an instrument's trades (a new trading day numbers them afresh).
  void clear(const TradeKey& key);
  // The instrument's trades, oldest first.
  std::vector<Trade> trades(const TradeKey& key) const;
  // The newest trade held, if any.
  std::optional<Trade> newest(const TradeKey& key) const;

  void addObserver(TradeStoreObserver* observer);
  void removeObserver(TradeStoreObserver* observer);

 private:
  void tell(const TradeKey& key);

  mutable std::mutex m_mutex;
  std::map<TradeKey, std::vector<Trade>> m_trades;
  std::vector<TradeStoreObserver*> m_observers;
  std::mutex m_observerMutex;
};

// TradeStore (trade_store.h).
#include "stores/trade_store.h"

#include <algorithm>

// Appends the trades whose number is above the newest one held, so overlapping deliveries add no
// duplicates: with 12 held, a batch of 11, 12, 13 adds 13. Numbers must ascend within a batch, or
// the lower ones are skipped.
void TradeStore::addTrades(const TradeKey& key, const std::vector<Trade>& trades) {
  bool added = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Trade>& held = m_trades[key];
    for (const Trade& trade : trades) {
      if (!held.empty() && trade.number <= held.back().number) continue;
      held.push_back(trade);
      added = true;
    }
    // Trimming from the front once after the loop keeps the newest maxTradesKept trades.
    if (held.size() > maxTradesKept) held.erase(held.begin(), held.end() - static_cast<long>(maxTradesKept));
  }
  if (added) tell(key);
}

void TradeStore::clear(const TradeKey& key) {
  bool had = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // With the entry gone, the next batch is accepted from any number. Clearing an unknown key
    // tells nobody.
    had = m_trades.erase(key) > 0;
  }
  if (had) tell(key);
}

std::vector<Trade> TradeStore::trades(const TradeKey& key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto at = m_trades.find(key);
  return at == m_trades.end() ? std::vector<Trade>{} : at->second;
}

std::optional<Trade> TradeStore::newest(const TradeKey& key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto at = m_trades.find(key);
  // An entry can exist without trades, because addTrades creates it even for an empty batch.
  if (at == m_trades.end() || at->second.empty()) return std::nullopt;
  return at->second.back();
}

void TradeStore::addObserver(TradeStoreObserver* observer) {
  std::lock_guard<std::mutex> lock(m_observerMutex);
  m_observers.push_back(observer);
}

void TradeStore::removeObserver(TradeStoreObserver* observer) {
  std::lock_guard<std::mutex> lock(m_observerMutex);
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

// Called after m_mutex is released, so an observer may read the trades from its callback.
void TradeStore::tell(const TradeKey& key) {
  std::lock_guard<std::mutex> lock(m_observerMutex);
  for (TradeStoreObserver* observer : m_observers) observer->tradesChanged(key);
}

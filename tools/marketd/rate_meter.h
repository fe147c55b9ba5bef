// RateMeter: how many events happened in all and per second over the last
// ten whole seconds, for the status report. add() and the readers may be
// called from any thread; each takes a short lock (events here are requests
// and feed messages, not bytes).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace marketd {

class RateMeter {
 public:
  static constexpr int windowSeconds = 10;

  void add(std::uint64_t events = 1) {
    const std::int64_t second = nowSecond();
    std::lock_guard lock(m_lock);
    Bucket& bucket = m_buckets[static_cast<std::size_t>(second % windowSeconds)];
    if (bucket.second != second) bucket = {second, 0};
    bucket.events += events;
    m_total += events;
  }
  std::uint64_t total() const {
    std::lock_guard lock(m_lock);
    return m_total;
  }
  // Events per second over the ten whole seconds before the current one.
  double perSecond() const {
    const std::int64_t second = nowSecond();
    std::lock_guard lock(m_lock);
    std::uint64_t events = 0;
    for (const Bucket& bucket : m_buckets) {
      if (bucket.second < second && bucket.second >= second - windowSeconds) events += bucket.events;
    }
    return static_cast<double>(events) / windowSeconds;
  }

 private:
  struct Bucket {
    std::int64_t second = -1;
    std::uint64_t events = 0;
  };
  static std::int64_t nowSecond() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  mutable std::mutex m_lock;
  std::array<Bucket, windowSeconds> m_buckets{};
  std::uint64_t m_total = 0;
};

}  // namespace marketd

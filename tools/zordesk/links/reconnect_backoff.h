// ReconnectBackoff: how long a link waits before its next connection attempt.
// The first wait is 1 s, each further one doubles, none exceeds 30 s, and
// every wait is spread by up to ±20 % so that many desktops that lost the
// same server do not all knock again in the same instant. A successful
// connection resets it.
//
// Threads: one object per link, used by that link's thread only.
#pragma once

#include <chrono>
#include <random>

class ReconnectBackoff {
 public:
  static constexpr std::chrono::milliseconds firstDelay{1000};
  static constexpr std::chrono::milliseconds maxDelay{30000};
  static constexpr double jitter = 0.2;

  explicit ReconnectBackoff(unsigned seed = std::random_device{}());

  // The wait before the next attempt; counts the attempt.
  std::chrono::milliseconds next();
  // After a connection was made: the next wait is the first again.
  void reset() { m_failures = 0; }
  // Attempts that failed since the last reset.
  int failures() const { return m_failures; }
  // The wait without jitter after `failures` failed attempts (1 or more).
  static std::chrono::milliseconds nominalDelay(int failures);

 private:
  std::mt19937 m_random;
  int m_failures = 0;
};

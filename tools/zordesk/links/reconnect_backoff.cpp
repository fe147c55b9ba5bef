// ReconnectBackoff: doubling waits with jitter, capped.
#include "links/reconnect_backoff.h"

#include <algorithm>

// Counts failed attempts and turns the count into a jittered wait that reset() starts over.
ReconnectBackoff::ReconnectBackoff(unsigned seed) : m_random(seed) {}

std::chrono::milliseconds ReconnectBackoff::nominalDelay(int failures) {
  std::chrono::milliseconds delay = firstDelay;
  // Stopping at the cap keeps large counts from overflowing; six failures reach 32 s, cut to 30.
  for (int i = 1; i < failures && delay < maxDelay; ++i) delay *= 2;
  return std::min(delay, maxDelay);
}

std::chrono::milliseconds ReconnectBackoff::next() {
  ++m_failures;
  const double nominal = static_cast<double>(nominalDelay(m_failures).count());
  std::uniform_real_distribution<double> spread(1.0 - jitter, 1.0 + jitter);
  const auto delay = std::chrono::milliseconds(static_cast<long long>(nominal * spread(m_random)));
  // 30 s spread by 1.2 would be 36 s.
  return std::clamp(delay, std::chrono::milliseconds(1), maxDelay);
}

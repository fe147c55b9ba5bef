// DiagnosticLimiter: identical diagnostic lines are limited to a burst per
// interval and then counted; the first of each text always gets through.
#include <gtest/gtest.h>

#include "diagnostics.h"

namespace {

using zor::linkio::DiagnosticLimiter;
using Clock = DiagnosticLimiter::Clock;

std::vector<std::string> repeat(DiagnosticLimiter& limiter, const std::string& text, int times,
                                Clock::time_point at) {
  std::vector<std::string> out;
  for (int i = 0; i < times; ++i)
    for (std::string& line : limiter.admit(text, at)) out.push_back(line);
  return out;
}

}  // namespace

TEST(DiagnosticLimiter, AStormGivesTheFirstLinesThenOneCountPerInterval) {
  DiagnosticLimiter limiter;
  Clock::time_point start{};
  std::vector<std::string> first = repeat(limiter, "TCPLink: recv returned 0 bytes", 7000, start);
  ASSERT_EQ(first.size(), static_cast<std::size_t>(DiagnosticLimiter::burstLines));
  EXPECT_EQ(first.front(), "TCPLink: recv returned 0 bytes");

  EXPECT_TRUE(repeat(limiter, "TCPLink: recv returned 0 bytes", 10, start + std::chrono::seconds(5)).empty());

  // Another text is not held back by the first one's storm.
  EXPECT_EQ(limiter.admit("TCPLink: accept returned 24; still listening", start).size(), 1u);

  // The next interval: the count of what was held back, and the storm goes on
  // being counted rather than written.
  Clock::time_point later = start + DiagnosticLimiter::interval;
  std::vector<std::string> next = repeat(limiter, "TCPLink: recv returned 0 bytes", 100, later);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0], "TCPLink: recv returned 0 bytes (7005 more in the last 10 s)");

  // A quiet interval later, the text starts afresh with its first line.
  Clock::time_point quiet = later + 3 * DiagnosticLimiter::interval;
  std::vector<std::string> after = repeat(limiter, "TCPLink: recv returned 0 bytes", 1, quiet);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], "TCPLink: recv returned 0 bytes (100 more in the last 30 s)");
  EXPECT_EQ(after[1], "TCPLink: recv returned 0 bytes");
}

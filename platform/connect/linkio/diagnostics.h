// Diagnostics of the connection library and its transports: one line each on
// standard error, with identical lines rate-limited so that a storm of closed
// or failing links cannot flood the log.
//
// Policy, per distinct text: the first burstLines lines of an interval are
// written as they come; the rest of that interval are only counted, and the
// next call after the interval has ended (for any text) writes one line
// "<text> (N more in the last S s)" for each text that was held back; a text
// that keeps coming is counted, not written, for one more interval at a time,
// and one that has been quiet for an interval starts afresh. The first
// occurrence of a text is never held back.
//
// DiagnosticLimiter is the policy over a caller's clock (testable);
// reportLine() writes through one process-wide limiter of this module.
// Thread-safe.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace zor::linkio {

class DiagnosticLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int burstLines = 5;
  static constexpr std::chrono::seconds interval{10};
  static constexpr std::size_t maxTexts = 256;  // distinct texts tracked at once

  // The lines to write now for text seen at now (possibly none, possibly a
  // summary of held-back texts as well).
  std::vector<std::string> admit(const std::string& text, Clock::time_point now);

 private:
  struct Entry {
    Clock::time_point start;
    int written = 0;
    unsigned long held = 0;
    Clock::time_point lastHeld;
  };
  void flushExpired(Clock::time_point now, std::vector<std::string>& out);

  std::mutex m_mutex;
  std::unordered_map<std::string, Entry> m_entries;
  Clock::time_point m_nextFlush = Clock::time_point::max();
};

// Writes text (without its newline) as one line on standard error, subject
// to the limiter of this module.
void reportLine(const std::string& text);

// printf-style front end of reportLine.
template <typename... Args>
void report(const char* format, Args... args) {
  char line[512];
  std::snprintf(line, sizeof line, format, args...);
  reportLine(line);
}

}  // namespace zor::linkio

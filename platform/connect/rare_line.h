// RareLine: one diagnostic line on standard error at most once a second for
// one call site, so that a storm of links (thousands of idle ones timing out
// at once) writes a few lines, not thousands; the lines held back are counted
// in the next one written (internal to the connection library).
//
// Threads: write() may be called from any thread.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

namespace zor::connect_detail {

class RareLine {
 public:
  // Writes text (one line), or counts it when a line was written less than a
  // second ago.
  void write(const std::string& text);

 private:
  std::mutex m_mutex;
  std::chrono::steady_clock::time_point m_last{};
  unsigned long m_held = 0;
};

}  // namespace zor::connect_detail

// RareLine (rare_line.h).
#include "rare_line.h"

#include <cstdio>

namespace zor::connect_detail {

void RareLine::write(const std::string& text) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard<std::mutex> lock(m_mutex);
  // An empty m_last means nothing has been written yet, so the first line goes straight out.
  if (m_last != std::chrono::steady_clock::time_point{} && now - m_last < std::chrono::seconds(1)) {
    ++m_held;
    return;
  }
  if (m_held > 0)
    std::fprintf(stderr, "%s (and %lu more like it in the last second)\n", text.c_str(), m_held);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
  // Held lines leave m_last alone, so a steady stream still gets a line through about once a
  // second.
  m_last = now;
  m_held = 0;
}

}  // namespace zor::connect_detail

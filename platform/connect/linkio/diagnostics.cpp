// Rate-limited diagnostic lines (diagnostics.h).
#include "diagnostics.h"

#include <algorithm>
#include <cstdio>

namespace zor::linkio {

std::vector<std::string> DiagnosticLimiter::admit(const std::string& text, Clock::time_point now) {
  std::vector<std::string> out;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Runs before the lookup, so an expired entry for this same text is summarised or erased before
  // the new line is counted.
  if (now >= m_nextFlush) flushExpired(now, out);
  auto it = m_entries.find(text);
  if (it == m_entries.end()) {
    if (m_entries.size() >= maxTexts) {  // too many distinct texts: no limiting for new ones
      out.push_back(text);
      return out;
    }
    it = m_entries.emplace(text, Entry{now, 0, 0, now}).first;
    m_nextFlush = std::min(m_nextFlush, now + interval);
  }
  Entry& entry = it->second;
  // Eight equal lines within one interval: five are written and three held, and a later flush adds
  // "(3 more in the last 10 s)" if it comes 10 s after the first.
  if (entry.written < burstLines) {
    ++entry.written;
    out.push_back(text);
  } else {
    ++entry.held;
    entry.lastHeld = now;
  }
  return out;
}

void DiagnosticLimiter::flushExpired(Clock::time_point now, std::vector<std::string>& out) {
  Clock::time_point next = Clock::time_point::max();
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    Entry& entry = it->second;
    if (now - entry.start < interval) {
      next = std::min(next, entry.start + interval);
      ++it;
      continue;
    }
    if (entry.held == 0) {  // a quiet interval: the text starts afresh
      it = m_entries.erase(it);
      continue;
    }
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - entry.start).count();
    out.push_back(it->first + " (" + std::to_string(entry.held) + " more in the last " +
                  std::to_string(seconds) + " s)");
    // Measured from the last held line, not from the start. With a start at 0 s and a flush at 14
    // s, a line last held at 3 s erases the entry, while one held at 9 s keeps it.
    if (now - entry.lastHeld >= interval) {  // quiet since: the text starts afresh
      it = m_entries.erase(it);
      continue;
    }
    // written starts at burstLines, so further lines of this text are held at once instead of
    // getting a new burst.
    entry = Entry{now, burstLines, 0, now};  // still busy: keep counting from here
    next = std::min(next, now + interval);
    ++it;
  }
  // The earliest end of any remaining interval, or the maximum time when no entry is left, which
  // lets admit skip the scan until something can expire.
  m_nextFlush = next;
}

void reportLine(const std::string& text) {
  static DiagnosticLimiter limiter;
  for (const std::string& line : limiter.admit(text, DiagnosticLimiter::Clock::now()))
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace zor::linkio

// The receiver's events (receiver_events.h) collected while a test runs: one
// log at a time registers itself as the handler.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "receiver_events.h"

namespace satfeed_test {

// The events of the receiver while a test runs.
struct EventLog {
  struct Entry {
    int event;
    std::string subject;
    std::string reason;
  };
  EventLog() { satfeed::setEventHandler(&EventLog::onEvent, this); }
  ~EventLog() { satfeed::setEventHandler(nullptr, nullptr); }
  static void onEvent(void* context, int event, const char* subject, long long, const char* reason) {
    auto* log = static_cast<EventLog*>(context);
    std::lock_guard lock(log->mutex);
    log->entries.push_back({event, subject, reason ? reason : ""});
  }
  std::vector<Entry> of(int event) {
    std::lock_guard lock(mutex);
    std::vector<Entry> found;
    for (const Entry& e : entries)
      if (e.event == event) found.push_back(e);
    return found;
  }
  std::mutex mutex;
  std::vector<Entry> entries;
};

}  // namespace satfeed_test

// ServerStatus: what an operator sees of a running marketd, the answer to
// "QUERY STATUS" on any of its ports (docs/marketd.md, "Status"). It knows
// every server of the process (the three ports and the two of the quote
// feed), counts the requests answered and the feed messages sent, and writes
// the report as text lines "<what> key=value ...".
//
// Threads: add() before the server is used; the counters and report() from
// any thread.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "rate_meter.h"
#include "zor/connect.h"

namespace marketd {

class ServerStatus {
 public:
  ServerStatus();

  // A server to report on; name is its role, address its port or pipe name.
  void add(std::string name, std::string address, const ConnServer* server);
  // Forgets every server (before they go away).
  void clear();

  RateMeter& requests() { return m_requests; }
  RateMeter& feedMessages() { return m_feedMessages; }

  std::string report() const;

 private:
  struct Entry {
    std::string name;
    std::string address;
    const ConnServer* server;
  };

  std::chrono::steady_clock::time_point m_started;
  mutable std::mutex m_lock;
  std::vector<Entry> m_servers;  // guarded by m_lock
  RateMeter m_requests;
  RateMeter m_feedMessages;
};

}  // namespace marketd

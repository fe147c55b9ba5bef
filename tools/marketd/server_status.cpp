// ServerStatus (server_status.h).
#include "server_status.h"

#include <cstdio>

#include "zor/version.h"

namespace marketd {

// Formats the answer to a status query from a list of registered servers and two rate meters.
// Uptime counts from construction on a steady clock, so a change of the system time does not shift
// it. The list holds plain pointers and owns no server, so clear() has to run before a registered
// server is destroyed. The mutex guards that list alone.
ServerStatus::ServerStatus() : m_started(std::chrono::steady_clock::now()) {}

void ServerStatus::add(std::string name, std::string address, const ConnServer* server) {
  std::lock_guard lock(m_lock);
  m_servers.push_back({std::move(name), std::move(address), server});
}

void ServerStatus::clear() {
  std::lock_guard lock(m_lock);
  m_servers.clear();
}

std::string ServerStatus::report() const {
  const long uptime = static_cast<long>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_started).count());
  char line[512];
  std::snprintf(line, sizeof line, "marketd version=%s uptime=%ld\n", ZOR_VERSION_STRING, uptime);
  std::string text = line;
  {
    // Held while the servers are asked for their statistics, so a clear() in another thread waits
    // until report() has finished with the pointers.
    std::lock_guard lock(m_lock);
    for (const Entry& entry : m_servers) {
      ConnServer::Statistics s = entry.server->statistics();
      std::snprintf(
          line, sizeof line,
          "server name=%s address=%s clients=%lu subscribers=%lu queued-bytes=%llu "
          "cut-queue-limit=%llu cut-total-limit=%llu cut-frame-time=%llu refused-max-clients=%llu\n",
          entry.name.c_str(), entry.address.c_str(), s.clients, s.subscribers, s.queuedBytes, s.cutQueueLimit,
          s.cutTotalLimit, s.cutFrameTime, s.refusedMaxClients);
      text += line;
    }
  }
  std::snprintf(
      line, sizeof line,
      "rate requests=%llu requests-per-second=%.1f feed-messages=%llu feed-messages-per-second=%.1f\n",
      static_cast<unsigned long long>(m_requests.total()), m_requests.perSecond(),
      static_cast<unsigned long long>(m_feedMessages.total()), m_feedMessages.perSecond());
  text += line;
  return text;
}

}  // namespace marketd

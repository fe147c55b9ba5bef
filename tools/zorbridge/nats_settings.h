// NatsSettings: how a program of ours reaches a NATS cluster: the server
// URLs ("nats://h1:4222,tls://h2:4222"), who it is (a credentials file:
// either a NATS .creds file or one line "user:password"; or a user name and
// password), the CA file that signs the servers' certificates, and the
// timings both the bridge and the desktop use: a failed server is left for
// the next one at once, a silent one is found by pings (every second, lost
// after two unanswered), and a lost connection is tried again for ever.
//
// makeNatsOptions builds the library's natsOptions from them; the caller
// adds its own callbacks and owns (destroys) the result. Plain functions;
// any thread.
#pragma once

#include <nats/nats.h>

#include <string>
#include <vector>

namespace zor::natslink {

struct NatsSettings {
  std::string urls;
  std::string credentialsFile;
  std::string user;
  std::string password;
  std::string caFile;
  std::string clientName;
};

inline constexpr int pingIntervalMs = 1000;
inline constexpr int maxPingsOut = 2;
inline constexpr int reconnectWaitMs = 250;

// The URLs of a comma-separated list, blanks trimmed, empty ones left out.
std::vector<std::string> splitUrls(const std::string& urls);
// Whether an address names NATS servers (nats:// or tls:// before the first
// host) rather than a HOST:PORT feed.
bool isNatsAddress(const std::string& address);

// nullptr and the reason (a missing file, a bad URL list) on failure.
natsOptions* makeNatsOptions(const NatsSettings& settings, std::string& error);

// The library's text for a status, with the connection's last error when
// there is one ("Authorization Violation").
std::string natsReason(natsStatus status, natsConnection* connection = nullptr);

}  // namespace zor::natslink

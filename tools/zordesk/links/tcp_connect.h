// connectTcp: a TCP connection to "HOST:PORT" for the desktop's channels
// (the quote feed, a loopback broadcast stream), tried on every address of
// the host in turn. Each attempt waits at most connectTimeout for the far
// end (a host that drops the packets would otherwise hold the caller for the
// system's connect time-out) and looks at `keepGoing` every 200 ms, so a
// stopping channel is not held up. The name look-up itself has no deadline
// of its own. Any thread.
#pragma once

#include <chrono>
#include <functional>
#include <string>

inline constexpr std::chrono::milliseconds connectTimeout{5000};

// A connected, blocking, close-on-exec socket, or -1 when the address has no
// port, no address of the host accepted in time or keepGoing said stop.
int connectTcp(const std::string& address, std::chrono::milliseconds timeout = connectTimeout,
               const std::function<bool()>& keepGoing = {});

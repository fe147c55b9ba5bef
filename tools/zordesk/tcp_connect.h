// connectTcp: a TCP connection to "HOST:PORT" for the desktop's channels
// (the quote feed, a loopback broadcast stream). Any thread.
#pragma once

#include <string>

// A connected, close-on-exec socket, or -1 when the address has no port or
// no address of the host accepts the connection.
int connectTcp(const std::string& address);

// connectTcp: every address of the host in turn until one accepts.
#include "tcp_connect.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

int connectTcp(const std::string& address) {
  // The last colon splits the text, so a numeric IPv6 host keeps its own: "::1:7000" gives host
  // "::1" and port "7000".
  const auto colon = address.rfind(':');
  if (colon == std::string::npos) return -1;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(address.substr(0, colon).c_str(), address.substr(colon + 1).c_str(), &hints, &found) != 0)
    return -1;
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      ::close(fd);
      // Resetting to -1 keeps the loop going; otherwise it would end and return the descriptor
      // just closed.
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  return fd;
}

// connectTcp: non-blocking connects waited for with poll, in slices.
#include "links/tcp_connect.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Opens a TCP connection by trying the resolved addresses in order until one accepts. Each socket
// starts non-blocking so that connectWithin() can wait in slices of this length, asking keepGoing
// between them, and is made blocking again before it is handed out.
constexpr std::chrono::milliseconds slice{200};

// Connects one socket to one address within the time; true when connected.
bool connectWithin(int fd, const addrinfo& to, std::chrono::milliseconds timeout,
                   const std::function<bool()>& keepGoing) {
  if (::connect(fd, to.ai_addr, to.ai_addrlen) == 0) return true;
  if (errno != EINPROGRESS) return false;
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || (keepGoing && !keepGoing())) return false;
    pollfd watch{fd, POLLOUT, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(std::min(left, slice).count()));
    // An interrupted poll counts like an empty slice: the loop works out the time left again, so
    // the deadline does not move.
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    int error = 0;
    socklen_t size = sizeof error;
    // Writable only means the attempt has ended; SO_ERROR tells whether it succeeded.
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
}

}  // namespace

int connectTcp(const std::string& address, std::chrono::milliseconds timeout,
               const std::function<bool()>& keepGoing) {
  const auto colon = address.rfind(':');
  if (colon == std::string::npos) return -1;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(address.substr(0, colon).c_str(), address.substr(colon + 1).c_str(), &hints, &found) != 0)
    return -1;
  int fd = -1;
  // The timeout applies per address: two silent ones at 5 s take about 10 s. On success the caller
  // owns fd.
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    if (!connectWithin(fd, *a, timeout, keepGoing) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  return fd;
}

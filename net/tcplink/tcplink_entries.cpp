// The six transport entry points of TCPLINK (zor/tcplink.h).
//
// In C++ they are tcplink_open ... tcplink_stop; the assembler gives each the
// exported name open ... stop in the version node TCPLINK_1.0 as a
// non-default version ("open@TCPLINK_1.0"), which the static linker never
// uses for an ordinary call of open() and only dlvsym finds. The version
// script keeps the tcplink_* names themselves local. open is written here;
// read, write, setBlock, close and stop are the shared ones of linkio.h.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "linkio.h"

namespace zor {

namespace {

constexpr const char* module = "TCPLink";
constexpr unsigned long invalidParameter = 87;
constexpr unsigned long unknownHost = 11001;  // connErrorUnknownHost of zor/connect.h

// How long open waits for the peer to answer: a host that drops the packets
// would otherwise hold the caller for the system's connect time-out (about
// two minutes). Past it open fails with ETIMEDOUT, as a connect the system
// gave up on does.
constexpr std::chrono::milliseconds connectTimeout{10000};

// Splits "host:port" the way strtok does with ":" as the separator: the host
// is the first run of characters other than colons, the port all the text
// after the colon that ends it.
bool splitAddress(char* text, char** host, char** port) {
  char* start = text + std::strspn(text, ":");
  if (*start == '\0') return false;
  char* colon = std::strchr(start, ':');
  if (colon == nullptr || colon[1] == '\0') return false;
  *colon = '\0';
  *host = start;
  *port = colon + 1;
  return true;
}

// The host's IPv4 address; false when the name resolves to none.
bool resolveHost(const char* host, in_addr_t* address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found != nullptr) {
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
  }
  in_addr numeric{};
  if (inet_aton(host, &numeric) == 0) return false;
  *address = numeric.s_addr;
  return true;
}

// Connects the blocking socket within connectTimeout; 0, else the errno.
int connectWithin(int sock, const sockaddr_in& peer) {
  const int flags = ::fcntl(sock, F_GETFL);
  if (flags < 0 || ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) != 0) return errno;
  int error = 0;
  if (::connect(sock, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) error = errno;
  const auto end = std::chrono::steady_clock::now() + connectTimeout;
  while (error == EINPROGRESS || error == EINTR) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      error = ETIMEDOUT;
      break;
    }
    pollfd watch{sock, POLLOUT, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
    if (ready < 0) {
      error = errno;
      continue;
    }
    if (ready == 0) continue;
    socklen_t size = sizeof error;
    if (::getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  }
  if (error == 0 && ::fcntl(sock, F_SETFL, flags) != 0) error = errno;
  return error;
}

}  // namespace

extern "C" {

unsigned long tcplink_open(int* handle, const char* address) {
  char text[128];
  std::snprintf(text, sizeof text, "%s", address != nullptr ? address : "");
  char* host = nullptr;
  char* portText = nullptr;
  if (!splitAddress(text, &host, &portText)) return invalidParameter;
  // The port is digits, up to the end or the next colon; anything else is
  // no port (and one over 65535 would wrap to another port).
  char* end = nullptr;
  long port = std::isdigit(static_cast<unsigned char>(portText[0])) ? std::strtol(portText, &end, 10) : -1;
  if (port < 0 || port > 65535 || (*end != '\0' && *end != ':')) return invalidParameter;

  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  if (!resolveHost(host, &peer.sin_addr.s_addr)) return unknownHost;
  peer.sin_port = htons(static_cast<unsigned short>(port));

  int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (sock < 0) {
    int error = errno;
    std::fprintf(stderr, "TCPLink: connect returned %i\n", error);
    return static_cast<unsigned long>(error);
  }
  int on = 1;
  setsockopt(sock, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  if (int error = connectWithin(sock, peer); error != 0) {
    std::fprintf(stderr, "TCPLink: connect returned %i\n", error);
    ::close(sock);
    return static_cast<unsigned long>(error);
  }
  *handle = sock;
  return 0;
}

}  // extern "C"

__asm__(".symver tcplink_open,open@TCPLINK_1.0");

ZOR_LINKIO_ENTRY_POINTS(tcplink, module, "TCPLINK_1.0");

}  // namespace zor

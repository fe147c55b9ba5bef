// The six transport entry points of TCPLINK (zor/tcplink.h).
//
// In C++ they are tcplink_open ... tcplink_stop; the assembler gives each the
// exported name open ... stop in the version node TCPLINK_1.0 as a
// non-default version ("open@TCPLINK_1.0"), which the static linker never
// uses for an ordinary call of open() and only dlvsym finds. The version
// script keeps the tcplink_* names themselves local. open is written here;
// read, write, setBlock, close and stop are the shared ones of linkio.h.
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "linkio.h"

namespace {

constexpr const char* module = "TCPLink";
constexpr unsigned long invalidParameter = 87;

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

in_addr_t resolveHost(const char* host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found != nullptr) {
    in_addr_t address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return address;
  }
  return inet_addr(host);
}

}  // namespace

extern "C" {

unsigned long tcplink_open(int* handle, const char* address) {
  char text[128];
  std::snprintf(text, sizeof text, "%s", address != nullptr ? address : "");
  char* host = nullptr;
  char* portText = nullptr;
  if (!splitAddress(text, &host, &portText)) return invalidParameter;
  long port = std::atol(portText);
  if (port < 0 || port > 65535) return invalidParameter;  // would wrap to another port

  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr.s_addr = resolveHost(host);
  peer.sin_port = htons(static_cast<unsigned short>(port));

  int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (sock < 0) {
    int error = errno;
    std::fprintf(stderr, "TCPLink: connect returned %i\n", error);
    return static_cast<unsigned long>(error);
  }
  int on = 1;
  setsockopt(sock, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  if (::connect(sock, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) < 0) {
    int error = errno;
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

// A raw TCP client of a server under test on 127.0.0.1, for tests that speak
// bytes to it (garbage, storms, slow readers). Plain function; any thread.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zor_test {

// A socket connected to 127.0.0.1:port, or -1 when the connection is
// refused. receiveBuffer > 0 sets the socket's receive buffer (in bytes)
// before it connects, so that the peer's window is small from the start.
inline int connectLoopback(long port, int receiveBuffer = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<unsigned short>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace zor_test

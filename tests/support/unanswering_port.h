// A loopback port whose accept queue is full: further connects get no answer
// at all (the kernel drops their SYN), as with a host that drops the packets.
// For testing connect deadlines. Used by one test thread.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace zor_test {

class UnansweringPort {
 public:
  UnansweringPort() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(m_listener, 0);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    for (int& filler : m_fillers) {
      filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      ::connect(filler, reinterpret_cast<sockaddr*>(&address), size);
    }
  }
  UnansweringPort(const UnansweringPort&) = delete;
  UnansweringPort& operator=(const UnansweringPort&) = delete;
  ~UnansweringPort() {
    for (int filler : m_fillers) ::close(filler);
    ::close(m_listener);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

 private:
  int m_listener = -1;
  int m_fillers[4] = {};
  int m_port = 0;
};

}  // namespace zor_test

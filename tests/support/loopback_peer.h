// The far end of a TCP link under test: a listening socket on 127.0.0.1 at a
// port of the system's choosing and the one peer socket accepted from it,
// sending and receiving raw bytes. Used by one test thread.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace zor_test {

class LoopbackPeer {
 public:
  LoopbackPeer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 4);
    socklen_t size = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
  }
  ~LoopbackPeer() {
    if (m_peer >= 0) ::close(m_peer);
    ::close(m_listener);
  }
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  int port() const { return m_port; }
  std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
  void accept() { m_peer = ::accept(m_listener, nullptr, nullptr); }
  void send(const std::string& bytes) {
    ASSERT_EQ(::send(m_peer, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  }
  // Up to size bytes; fewer when the link ends first.
  std::string receive(std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::recv(m_peer, bytes.data() + done, size - done, 0);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
  }
  // Everything until the link ends.
  std::string receiveAll() {
    std::string all;
    char buffer[65536];
    ssize_t n;
    while ((n = ::recv(m_peer, buffer, sizeof buffer, 0)) > 0)
      all.append(buffer, static_cast<std::size_t>(n));
    return all;
  }
  // Closes the accepted socket; the listener stays for the next accept.
  void close() {
    ::close(m_peer);
    m_peer = -1;
  }

 private:
  int m_listener = -1;
  int m_peer = -1;
  int m_port = 0;
};

}  // namespace zor_test

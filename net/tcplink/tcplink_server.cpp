// TCPLinkServer: the listening TCP server of TCPLINK (zor/tcplink.h).
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "diagnostics.h"
#include "linkio.h"
#include "zor/iexception.h"
#include "zor/tcplink.h"

namespace zor {

namespace {
std::atomic<std::uint32_t> listenAddress{htonl(INADDR_ANY)};

unsigned long addressText(const void* object) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(object));
}
}  // namespace

bool TCPLinkServer::setListenAddress(const char* address) {
  in_addr parsed{};
  if (address == nullptr || ::inet_pton(AF_INET, address, &parsed) != 1) return false;
  listenAddress = parsed.s_addr;
  return true;
}

TCPLinkServer::TCPLinkServer(long port) : m_port(port), m_listenAddress(listenAddress.load()) {
  std::fprintf(stderr, "TCPLinkServer() at %lx\n", addressText(this));
}

TCPLinkServer::~TCPLinkServer() {
  stopAcceptClients();
  std::fprintf(stderr, "~TCPLinkServer() at %lx\n", addressText(this));
}

int TCPLinkServer::listenError() const {
  std::lock_guard<std::mutex> lock(m_listenMutex);
  return m_listenError;
}

long TCPLinkServer::listeningPort() const {
  std::lock_guard<std::mutex> lock(m_listenMutex);
  return m_listenSocket >= 0 ? m_boundPort : 0;
}

void TCPLinkServer::stopAcceptClients() {
  std::fprintf(stderr, "TCPLinkServer::stopAcceptClients() at %lx\n", addressText(this));
  std::lock_guard<std::mutex> lock(m_listenMutex);
  if (m_listenSocket < 0) {  // not listening (yet or any more): it must not begin
    setState(2);
    return;
  }
  // Shutting the listening socket down makes a blocked accept return.
  if (::shutdown(m_listenSocket, SHUT_RDWR) < 0) {
    std::fprintf(stderr, "so_cancel returned %lu\n", static_cast<unsigned long>(errno));
    setState(2);
  }
}

void TCPLinkServer::acceptClients() {
  auto noteListenError = [this](int error) {
    std::lock_guard<std::mutex> lock(m_listenMutex);
    m_listenError = error;
  };
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    const int error = errno;
    std::fprintf(stderr, "socket returned %lu\n", static_cast<unsigned long>(error));
    noteListenError(error);
    setState(2);
    return;
  }
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = m_listenAddress;
  local.sin_port = htons(static_cast<unsigned short>(m_port));
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof local) < 0) {
    unsigned long error = static_cast<unsigned long>(errno);
    ::close(listener);
    std::fprintf(stderr, "bind returned %lu\n", error);
    noteListenError(static_cast<int>(error));
    setState(2);
    return;
  }
  // A backlog of SOMAXCONN rather than 5: with a short queue a burst of
  // connects overflows it, and Linux then drops the handshake's last ACK, so a
  // client that only listens believes it is connected while the server never
  // sees it.
  if (::listen(listener, SOMAXCONN) < 0) {
    const int error = errno;
    std::fprintf(stderr, "listen returned %lu\n", static_cast<unsigned long>(error));
    noteListenError(error);
    ::close(listener);
    setState(2);
    return;
  }
  socklen_t size = sizeof local;
  getsockname(listener, reinterpret_cast<sockaddr*>(&local), &size);
  {
    std::lock_guard<std::mutex> lock(m_listenMutex);
    if (state() != 1) {  // stopped while coming up
      ::close(listener);
      return;
    }
    m_listenSocket = listener;
    m_boundPort = ntohs(local.sin_port);
  }

  while (state() == 1) {
    int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (zor::linkio::keepAccepting("TCPLink", errno)) continue;
      break;  // the listening socket is closed
    }
    setsockopt(client, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    // Replies and broadcasts leave in whole gathered writes: the tail of one
    // must not wait for the peer's acknowledgement of the rest.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ServerConnection* connection = nullptr;
    try {
      connection = new ServerConnection('T', client, this);
      connection->setStackSize(clientStackSize);
      connection->start();
    } catch (const IException& e) {
      zor::linkio::report("TCPLinkServer::acceptClients: %s", e.text());
      delete connection;
    }
  }

  std::lock_guard<std::mutex> lock(m_listenMutex);
  ::close(m_listenSocket);
  m_listenSocket = -1;
  setState(2);
}

}  // namespace zor

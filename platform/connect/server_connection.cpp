// ServerConnection: one accepted client on a thread of its own (zor/connect.h).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "client_registry.h"
#include "message_reader.h"
#include "zor/connect.h"
#include "zor/iexception.h"

namespace zor {

using zor::connect_detail::ClientRegistry;
using zor::connect_detail::MessageReader;

namespace {

// "a.b.c.d:port" for TCP peers, "pipe client <handle>" for local ones.
std::string describePeer(int handle) {
  // Zeroed so that a failed getpeername leaves a family that is neither AF_INET nor AF_UNIX;
  // handle 7 is then named "client 7".
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (getpeername(handle, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
      address.ss_family == AF_INET) {
    const auto* inet = reinterpret_cast<const sockaddr_in*>(&address);
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(inet->sin_port));
  }
  if (address.ss_family == AF_UNIX) return "pipe client " + std::to_string(handle);
  return "client " + std::to_string(handle);
}

// Runs in the constructor's initialiser list, where a throw means no destructor follows. The
// handle is therefore closed here, with the system's close because there is no transport to do it.
const ConnTransport* transportOrThrow(char code, int handle) {
  unsigned long rc = connOk;
  const ConnTransport* transport = connTransport(code, &rc);
  if (transport == nullptr) {
    ::close(handle);
    throw IException("ServerConnection: unknown transport", rc, "IException");
  }
  return transport;
}

}  // namespace

ServerConnection::ServerConnection(char transport, int handle, ConnServer* server)
    : m_transport(transportOrThrow(transport, handle)), m_handle(handle), m_server(server) {
  m_peerName = describePeer(handle);
  m_reader = std::make_unique<MessageReader>(m_transport, handle);
  m_reader->setFrameTimeLimit(server->m_clients->frameTimeLimit(), m_peerName,
                              &server->m_clients->frameTimeCuts());
  m_reader->setIdleLimit(server->m_clients->idleLimit());
  try {
    // The registry gets the peer's name without its port. A name with no colon, such as "pipe
    // client 7", makes rfind return npos and is passed whole.
    m_id = server->m_clients->add(this, m_transport, m_reader.get(),
                                  m_peerName.substr(0, m_peerName.rfind(':')));
  } catch (...) {
    // A constructor that throws never reaches ~ServerConnection, so the handle has to be closed
    // here.
    m_transport->close(handle);
    throw;
  }
  server->m_clients->sender().add(m_id, handle, m_peerName, m_transport->stop);
}

ServerConnection::~ServerConnection() {
  if (m_handle < 0) return;  // served and ended
  // Never ran: the thread could not be started.
  m_server->m_clients->release(this);
  m_transport->close(m_handle);
  m_server->m_clients->forget(this);
}

void ServerConnection::start() {
  // serve() may finish, and the registry delete this object, as soon as the thread runs.
  IThread::start([this] { serve(); });
}

void ServerConnection::serve() {
  ClientRegistry& registry = *m_server->m_clients;
  try {
    m_server->handleClient(this);
  } catch (const IException& e) {
    std::fprintf(stderr, "ServerConnection::serve: %s\n", e.text());
  }
  // The handler returned with the link still good: join the broadcasts, then read and drop
  // messages until the reader fails, normally because the peer closed. connErrorMoreData only
  // means a message exceeded the buffer; one of 10000 bytes takes reads of 4096, 4096 and 1808.
  if (!m_reader->failed()) {
    registry.sender().join(m_id);
    unsigned char discard[4096];
    unsigned long got = 0;
    unsigned long rc = connOk;
    do rc = m_reader->read(discard, sizeof discard, &got);
    while (rc == connOk || rc == connErrorMoreData);
  }
  // Release comes before close, as in the destructor, because the system may reuse a descriptor
  // number once it is closed.
  registry.release(this);
  m_transport->close(m_handle);
  // Must be set before finished(): the destructor takes a negative handle as already served and
  // would otherwise release and close a second time.
  m_handle = -1;
  registry.finished(this);  // the registry may delete this object from here on
}

unsigned long ServerConnection::readMsg(void* buffer, unsigned long size, unsigned long* got) {
  *got = 0;
  // A null buffer is accepted with size 0. Such a read waits for the next header and returns
  // connErrorMoreData if the message has a body, which stays unread for the next call.
  if (size > 0 && buffer == nullptr) return connErrorInvalidParameter;
  return m_reader->read(buffer, size, got);
}

void ServerConnection::joinBroadcasts() { m_server->m_clients->sender().join(m_id); }

unsigned long ServerConnection::writeMsg(const void* data, unsigned long length) {
  return m_server->broadcastMsg(data, length, m_id);
}

}  // namespace zor

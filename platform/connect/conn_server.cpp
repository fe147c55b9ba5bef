// ConnServer: state word, run, the broadcasts and the client set of a
// transport server (zor/connect.h).
#include "client_registry.h"
#include "zor/connect.h"
#include "zor/connframe.h"

using zor::connect_detail::ClientRegistry;

ConnServer::ConnServer() : m_clients(std::make_unique<ClientRegistry>(defaultQueueLimit)) {}

ConnServer::~ConnServer() { closeClients(); }

unsigned long ConnServer::run() {
  long expected = 0;
  if (!m_state.compare_exchange_strong(expected, 1)) return connOk;  // stopped before it began
  acceptClients();
  return connOk;
}

unsigned long ConnServer::broadcast(const void* data, unsigned long length, unsigned long option) {
  if (length == 0) return connOk;
  if (data == nullptr || zor::frame::countWholeMessages(static_cast<const unsigned char*>(data), length) < 0)
    return connErrorInvalidParameter;
  return m_clients->sender().send(option, nullptr, 0, data, length);
}

unsigned long ConnServer::broadcastMsg(const void* data, unsigned long length, unsigned long option) {
  if (length > zor::frame::maxMessageLength || (length > 0 && data == nullptr)) return connErrorInvalidParameter;
  unsigned char header[zor::frame::headerSize];
  zor::frame::encodeHeader(static_cast<std::uint32_t>(length), header);
  return m_clients->sender().send(option, header, sizeof header, data, length);
}

unsigned long ConnServer::clientCount() const { return m_clients->count(); }

unsigned long ConnServer::subscriberCount() const { return m_clients->sender().joinedCount(); }

void ConnServer::setQueueLimit(unsigned long long bytes) { m_clients->sender().setQueueLimit(bytes); }

unsigned long long ConnServer::queueLimit() const { return m_clients->sender().queueLimit(); }

void ConnServer::closeClients() { m_clients->closeAll(); }

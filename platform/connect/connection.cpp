// The client side of the connection library: Connection and the conn*
// functions (zor/connect.h).
#include <cstring>
#include <vector>

#include "message_reader.h"
#include "zor/connect.h"
#include "zor/connframe.h"

namespace zor {

using zor::connect_detail::MessageReader;

// Opens, uses and closes one client link through a transport chosen by its address. m_transport
// doubles as the open flag: it is set only once open has succeeded, and connClose clears it, so
// the other calls can test it first.
Connection::Connection() = default;

Connection::~Connection() { connClose(*this); }

// Closes any earlier link first, so after a failure the Connection is closed, not still on its old
// link.
unsigned long connOpen(Connection& link, const char* address) {
  connClose(link);
  if (address == nullptr) return connErrorInvalidParameter;
  unsigned long rc = connOk;
  const ConnTransport* transport = connTransport(connTransportCode(address), &rc);
  if (transport == nullptr) return rc;
  int handle = -1;
  rc = transport->open(&handle, address);
  if (rc != connOk) return rc;
  link.m_transport = transport;
  link.m_handle = handle;
  link.m_reader = std::make_unique<MessageReader>(transport, handle);
  return connOk;
}

void connClose(Connection& link) {
  if (link.m_transport == nullptr) return;
  link.m_transport->close(link.m_handle);
  link.m_transport = nullptr;
  link.m_handle = -1;
  link.m_reader.reset();
}

// Leaves the handle and reader in place, so connClose is still needed afterwards.
void connStop(Connection& link) {
  if (link.m_transport == nullptr) return;
  link.m_transport->stop(link.m_handle);
}

// written counts the body only and stays 0 unless the whole frame went out: a 5-byte body gives 5,
// without the header.
unsigned long connWriteMsg(Connection& link, const void* data, unsigned long length, unsigned long* written) {
  *written = 0;
  if (link.m_transport == nullptr) return connErrorInvalidHandle;
  if (length > zor::frame::maxMessageLength || (length > 0 && data == nullptr))
    return connErrorInvalidParameter;
  // Header and body in one write, so the message leaves in as few segments as it can.
  std::vector<unsigned char> frame(zor::frame::headerSize + length);
  zor::frame::encodeHeader(static_cast<std::uint32_t>(length), frame.data());
  if (length > 0) std::memcpy(frame.data() + zor::frame::headerSize, data, length);
  unsigned sent = 0;
  unsigned long rc =
      link.m_transport->write(link.m_handle, frame.data(), static_cast<unsigned>(frame.size()), &sent);
  if (rc != connOk) return rc;
  // Part of a frame may already be on the stream, so the link cannot carry another message.
  if (sent < frame.size()) return connErrorLinkClosed;  // the transport gave up early
  *written = length;
  return connOk;
}

unsigned long connReadMsg(Connection& link, void* buffer, unsigned long size, unsigned long* got) {
  *got = 0;
  if (link.m_transport == nullptr) return connErrorInvalidHandle;
  if (size > 0 && buffer == nullptr) return connErrorInvalidParameter;
  return link.m_reader->read(buffer, size, got);
}

}  // namespace zor

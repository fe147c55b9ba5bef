/// @file
/// TCPLINK, the TCP transport of the connection library.
///
/// Two faces:
///  - six C-linkage entry points the connection library binds by name:
///    open(int* handle, const char* address), read(int, void*, unsigned,
///    unsigned*), write(int, const void*, unsigned, unsigned*), setBlock(int,
///    int), close(int), stop(int). They are exported in the version node
///    TCPLINK_1.0 and only there (dlvsym binds them), so they never stand in
///    for the C library's open, read, write or close in any program. A link is
///    fully described by its socket; the module keeps no state between calls.
///  - TCPLinkServer, the listening TCP server that broadcast servers derive
///    from (handleClient stays pure).
///
/// TCPLinkServer: built on any thread; acceptClients runs on the server's own
/// thread (ConnServer::run); stopAcceptClients may be called from any other
/// thread and makes a blocked accept return (the listening socket is shut
/// down). Each accepted client gets a ServerConnection with a 64 KiB stack.
/// The owner joins the server's thread before destroying the object.
#pragma once

#include <cstdint>
#include <mutex>

#include "zor/connect.h"

namespace zor {

class TCPLinkServer : public ConnServer {
 public:
  explicit TCPLinkServer(long port);
  ~TCPLinkServer() override;
  void stopAcceptClients() override;
  void acceptClients() override;

  long port() const { return m_port; }
  /// The port the server listens on (useful when built with port 0, which lets
  /// the system choose); 0 while it is not listening.
  long listeningPort() const;
  /// The errno of the socket, bind or listen call that kept the server from
  /// listening (EADDRINUSE: the port is taken); 0 while none failed.
  int listenError() const;
  /// The IPv4 address (dotted) of the interface servers built afterwards in
  /// this process listen on; without a call every interface. False, and no
  /// change, when the text is no such address. For a program that serves one
  /// interface only (marketd --bind); call it before building servers.
  static bool setListenAddress(const char* address);

  static constexpr unsigned long clientStackSize = 65536;

 private:
  long m_port;
  int m_listenSocket = -1;
  long m_boundPort = 0;
  int m_listenError = 0;
  std::uint32_t m_listenAddress;     ///< network byte order
  mutable std::mutex m_listenMutex;  ///< guards the socket against a concurrent stop
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::TCPLinkServer;
#endif

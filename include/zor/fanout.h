/// @file
/// FANOUT: multiServer, a broadcast server that accepts clients on a TCP port
/// and on a named pipe at the same time and sends the same data to all of them.
///
/// An application derives from multiServer, implements handleClient (called
/// once per client on that client's own thread with its ServerConnection*; see
/// zor/connect.h for what happens before and after), constructs it with the
/// pipe name and the port and from then on calls broadcast or broadcastMsg.
/// The constructor returns at once; each transport's server comes up on a
/// thread of its own. A server that cannot come up (the port in use) ends in
/// state 2 and simply has no clients; the other one serves on.
///
/// Threads: broadcast and broadcastMsg may be called from any thread at any
/// time, also before the servers exist (the call then reaches nobody on that
/// transport). Destruction ends both servers and all client threads in bounded
/// time, provided handleClient returns once its link is stopped.
///
/// A subclass whose handleClient may still be running while the subclass is
/// destroyed calls stopServers() first in its own destructor: once the
/// subclass part is gone no client thread may call its handleClient any more.
#pragma once

#include <atomic>
#include <mutex>

#include "zor/connect.h"
#include "zor/istring.h"
#include "zor/ithread.h"

namespace zor {

class multiServer {
 public:
  multiServer(const char* pipeName, long port);

  /// Slot 1: runs one client (client is the ServerConnection*).
  virtual void handleClient(void* client) = 0;
  /// Slots 2 and 3: hand the arguments to the TCP server's, then the pipe
  /// server's ConnServer::broadcast (broadcastMsg), each only if it exists.
  /// Client numbers are unique across both servers, so an option naming one
  /// client reaches it on whichever transport it is. Answers 0 when no server
  /// exists yet or one of them took the data, else the first server's code.
  virtual unsigned long broadcast(const void* data, unsigned long length, unsigned long option);
  virtual unsigned long broadcastMsg(const void* data, unsigned long length, unsigned long option);
  /// Slot 4 (virtual, so that deleting through a multiServer* is sound).
  virtual ~multiServer();

  /// Bodies of the two server threads; not for applications.
  unsigned long startTCP();
  unsigned long startPipe();

  /// Stops accepting on both servers, waits for their threads and ends every
  /// client. Idempotent; the destructor calls it.
  void stopServers();

  /// The servers once their threads have built them (else null).
  ConnServer* tcpServer() const { return m_tcpServer.load(); }
  ConnServer* pipeServer() const { return m_pipeServer.load(); }
  /// The TCP port listened on (the chosen one when built with port 0); 0 while
  /// the TCP server is not listening.
  long tcpPort() const;
  const IString& pipeName() const { return m_pipeName; }

  multiServer(const multiServer&) = delete;
  multiServer& operator=(const multiServer&) = delete;

 private:
  IString m_pipeName;
  long m_port;
  std::atomic<ConnServer*> m_tcpServer{nullptr};
  IThread m_tcpThread;
  std::atomic<ConnServer*> m_pipeServer{nullptr};
  IThread m_pipeThread;
  std::mutex m_lifeMutex;  ///< orders server creation against stopServers
  bool m_stopping = false;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::multiServer;
#endif

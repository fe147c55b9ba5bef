/// @file
/// PIPELINK, the named-pipe transport of the connection library.
///
/// A named pipe `"\PIPE\name"` (any case) is a Unix-domain stream socket in a
/// directory of the user's own, created with mode 0700 so that no other user
/// can reach it: $XDG_RUNTIME_DIR/zor-pipes when that runtime directory is set
/// and the user's (else `/run/user/<uid>/zor-pipes` when the system provides
/// it), otherwise `/tmp/zor-pipes-<uid>`. The directory is refused, with a line
/// on standard error, unless it is a real directory owned by the user with no
/// access for others (another user may have made `/tmp/zor-pipes-<uid>` first).
/// Pipe names are compared without case; "\" separates the levels of a name.
///
/// Like TCPLINK it has six C-linkage entry points, exported only in the version
/// node PIPELINK_1.0, and a listening server, PipeLinkServer, with the same
/// threading rules as TCPLinkServer. Its open takes the address "\\PIPE\\name".
/// Transport code of its clients: 'P'.
#pragma once

#include <mutex>
#include <string>

#include "zor/connect.h"

namespace zor {

class PipeLinkServer : public ConnServer {
 public:
  /// pipeName: `"\PIPE\name"` or just "name".
  explicit PipeLinkServer(const char* pipeName);
  ~PipeLinkServer() override;
  void stopAcceptClients() override;
  void acceptClients() override;

  const std::string& pipeName() const { return m_pipeName; }
  /// True while the pipe exists and clients can connect.
  bool isListening() const;

  static constexpr unsigned long clientStackSize = 65536;

 private:
  std::string m_pipeName;
  std::string m_path;  ///< socket file the pipe lives in, empty while not listening
  int m_listenSocket = -1;
  mutable std::mutex m_listenMutex;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::PipeLinkServer;
#endif

// The two transport servers of a multiServer (internal to FANOUT): each is
// its transport's listening server plus the owning multiServer, to which it
// hands every client.
#pragma once

#include "zor/fanout.h"
#include "zor/pipelink.h"
#include "zor/tcplink.h"

namespace zor::fanout {

class TCPServer : public TCPLinkServer {
 public:
  TCPServer(long port, multiServer* owner) : TCPLinkServer(port), m_owner(owner) {}
  ~TCPServer() override;
  void handleClient(void* client) override { m_owner->handleClient(client); }

 private:
  multiServer* m_owner;
};

class PipeServer : public PipeLinkServer {
 public:
  PipeServer(const char* pipeName, multiServer* owner) : PipeLinkServer(pipeName), m_owner(owner) {}
  ~PipeServer() override;
  void handleClient(void* client) override { m_owner->handleClient(client); }

 private:
  multiServer* m_owner;
};

}  // namespace zor::fanout

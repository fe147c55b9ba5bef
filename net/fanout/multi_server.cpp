// multiServer: one TCP and one pipe server on threads of their own, fed by
// the same broadcasts (zor/fanout.h).
#include <cstdio>

#include "fanout_servers.h"
#include "zor/iexception.h"

namespace zor::fanout {
// Out of line so that the classes' virtual tables live in this library.
TCPServer::~TCPServer() = default;
PipeServer::~PipeServer() = default;
}  // namespace zor::fanout

namespace zor {

multiServer::multiServer(const char* pipeName, long port) : m_pipeName(pipeName), m_port(port) {
  try {
    m_tcpThread.start([this] { startTCP(); });
    m_pipeThread.start([this] { startPipe(); });
  } catch (const IException&) {
    stopServers();
    delete m_tcpServer.exchange(nullptr);
    throw;
  }
}

multiServer::~multiServer() {
  stopServers();
  delete m_tcpServer.exchange(nullptr);
  delete m_pipeServer.exchange(nullptr);
}

unsigned long multiServer::startTCP() {
  ConnServer* server = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_lifeMutex);
    if (m_stopping) return 0;
    server = new zor::fanout::TCPServer(m_port, this);
    m_tcpServer.store(server);
  }
  return server->run();
}

unsigned long multiServer::startPipe() {
  ConnServer* server = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_lifeMutex);
    if (m_stopping) return 0;
    server = new zor::fanout::PipeServer(m_pipeName.c_str(), this);
    m_pipeServer.store(server);
  }
  return server->run();
}

void multiServer::stopServers() {
  {
    std::lock_guard<std::mutex> lock(m_lifeMutex);
    m_stopping = true;
    // A server built after this point cannot exist; one built before is told
    // to stop (also when its thread has not reached run() yet).
    if (ConnServer* tcp = m_tcpServer.load()) tcp->stopAcceptClients();
    if (ConnServer* pipe = m_pipeServer.load()) pipe->stopAcceptClients();
  }
  try {
    m_tcpThread.join();
    m_pipeThread.join();
  } catch (const IException& e) {
    std::fprintf(stderr, "~multiServer: %s\n", e.text());
  }
  if (ConnServer* tcp = m_tcpServer.load()) tcp->closeClients();
  if (ConnServer* pipe = m_pipeServer.load()) pipe->closeClients();
}

namespace {

// 0 when no server exists or one of them took the data, else the first code.
template <typename Send>
unsigned long toBoth(ConnServer* tcp, ConnServer* pipe, Send send) {
  unsigned long tcpResult = tcp != nullptr ? send(tcp) : 0;
  unsigned long pipeResult = pipe != nullptr ? send(pipe) : 0;
  if (tcp == nullptr) return pipeResult;
  if (pipe == nullptr) return tcpResult;
  return (tcpResult == 0 || pipeResult == 0) ? 0 : tcpResult;
}

}  // namespace

unsigned long multiServer::broadcast(const void* data, unsigned long length, unsigned long option) {
  return toBoth(m_tcpServer.load(), m_pipeServer.load(),
                [&](ConnServer* server) { return server->broadcast(data, length, option); });
}

unsigned long multiServer::broadcastMsg(const void* data, unsigned long length, unsigned long option) {
  return toBoth(m_tcpServer.load(), m_pipeServer.load(),
                [&](ConnServer* server) { return server->broadcastMsg(data, length, option); });
}

long multiServer::tcpPort() const {
  auto* tcp = static_cast<TCPLinkServer*>(m_tcpServer.load());
  return tcp != nullptr ? tcp->listeningPort() : 0;
}

}  // namespace zor

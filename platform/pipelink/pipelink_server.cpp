// PipeLinkServer: the listening server of PIPELINK (zor/pipelink.h).
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "diagnostics.h"
#include "linkio.h"
#include "pipe_path.h"
#include "zor/iexception.h"
#include "zor/pipelink.h"

namespace zor {

namespace {

// Runs a named pipe as a listening local socket and starts a ServerConnection for each client it
// accepts. acceptClients does the work and blocks: it maps the name to a path, binds, publishes
// the socket under m_listenMutex and loops while the state is 1. stopAcceptClients, meant to be
// called meanwhile from another thread, shuts the socket down to wake that loop; closing it and
// removing the file stay with acceptClients, which sets state 2 when it ends.
unsigned long addressText(const void* object) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(object));
}

// A socket file left behind by a server that is gone answers no connect.
bool pipeInUse(const sockaddr_un& address) {
  int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Without a probe socket the pipe counts as free, and the caller goes on to bind.
  if (probe < 0) return false;
  bool inUse = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return inUse;
}

}  // namespace

// A null name becomes an empty one, which socketPath refuses later, so the failure shows up in
// acceptClients and not here.
PipeLinkServer::PipeLinkServer(const char* pipeName) : m_pipeName(pipeName != nullptr ? pipeName : "") {
  std::fprintf(stderr, "PipeLinkServer() at %lx\n", addressText(this));
}

PipeLinkServer::~PipeLinkServer() {
  stopAcceptClients();
  std::fprintf(stderr, "~PipeLinkServer() at %lx\n", addressText(this));
}

bool PipeLinkServer::isListening() const {
  std::lock_guard<std::mutex> lock(m_listenMutex);
  return m_listenSocket >= 0;
}

void PipeLinkServer::stopAcceptClients() {
  std::fprintf(stderr, "PipeLinkServer::stopAcceptClients() at %lx\n", addressText(this));
  std::lock_guard<std::mutex> lock(m_listenMutex);
  if (m_listenSocket < 0) {
    // Nothing is listening yet or any more. Setting the state is enough: an acceptClients still on
    // its way finds it before it publishes its socket.
    setState(2);
    return;
  }
  // Shutdown wakes the blocked accept but keeps the descriptor open, so its number can't be given
  // to another file while the loop still uses it. On success the state is left for acceptClients
  // to set.
  if (::shutdown(m_listenSocket, SHUT_RDWR) < 0) {
    std::fprintf(stderr, "so_cancel returned %lu\n", static_cast<unsigned long>(errno));
    setState(2);
  }
}

void PipeLinkServer::acceptClients() {
  std::string path;
  if (unsigned long rc = zor::pipelink::socketPath(m_pipeName.c_str(), &path); rc != 0) {
    std::fprintf(stderr, "PipeLinkServer: no pipe %s (%lu)\n", m_pipeName.c_str(), rc);
    setState(2);
    return;
  }
  sockaddr_un local{};
  local.sun_family = AF_UNIX;
  // Copies the terminator too. socketPath has refused paths that would not fit with it.
  std::memcpy(local.sun_path, path.c_str(), path.size() + 1);
  if (pipeInUse(local)) {
    std::fprintf(stderr, "bind returned %lu\n", static_cast<unsigned long>(EADDRINUSE));
    setState(2);
    return;
  }
  ::unlink(path.c_str());  // left behind by a server that ended without cleaning up
  int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    std::fprintf(stderr, "socket returned %lu\n", static_cast<unsigned long>(errno));
    setState(2);
    return;
  }
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof local) < 0) {
    // Saved at once, since close may change errno.
    unsigned long error = static_cast<unsigned long>(errno);
    ::close(listener);
    std::fprintf(stderr, "bind returned %lu\n", error);
    setState(2);
    return;
  }
  // Remembers which file bind has made, for the comparison before it is removed at the end.
  struct stat bound {};
  ::stat(path.c_str(), &bound);
  if (::listen(listener, SOMAXCONN) < 0) {
    std::fprintf(stderr, "listen returned %lu\n", static_cast<unsigned long>(errno));
    ::close(listener);
    ::unlink(path.c_str());
    setState(2);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_listenMutex);
    // Checked under the same lock that stopAcceptClients takes: a stop either came earlier and
    // shows in the state, or comes later and finds the socket.
    if (state() != 1) {
      ::close(listener);
      ::unlink(path.c_str());
      return;
    }
    m_listenSocket = listener;
    m_path = path;
  }

  while (state() == 1) {
    int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (zor::linkio::keepAccepting("PipeLink", errno)) continue;
      break;  // the listening socket is closed
    }
    ServerConnection* connection = nullptr;
    try {
      connection = new ServerConnection('P', client, this);
      connection->setStackSize(clientStackSize);
      connection->start();
    } catch (const IException& e) {
      zor::linkio::report("PipeLinkServer::acceptClients: %s", e.text());
      // Still null if the constructor threw, and then the delete does nothing. One failed client
      // does not end the loop.
      delete connection;
    }
  }

  std::lock_guard<std::mutex> lock(m_listenMutex);
  // Remove the pipe only if the file is still the one this server made.
  struct stat now {};
  // Another server may have replaced the file under the same path; inode and device together tell
  // the two apart, and a foreign file is left alone.
  if (::stat(m_path.c_str(), &now) == 0 && now.st_ino == bound.st_ino && now.st_dev == bound.st_dev)
    ::unlink(m_path.c_str());
  ::close(m_listenSocket);
  m_listenSocket = -1;
  m_path.clear();
  setState(2);
}

}  // namespace zor

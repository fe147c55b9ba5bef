// Runs a listening server (TCPLinkServer, PipeLinkServer) on a thread of its
// own the way an owner does, and stops it and joins the thread at scope end.
#pragma once

#include "zor/connect.h"
#include "zor/ithread.h"

namespace zor_test {

struct RunningServer {
  explicit RunningServer(ConnServer& s) : server(s) {
    thread.start([this] { server.run(); });
  }
  ~RunningServer() {
    server.stopAcceptClients();
    thread.join();
  }
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;
  ConnServer& server;
  IThread thread;
};

}  // namespace zor_test

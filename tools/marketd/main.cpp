// marketd: a market-data server simulator to develop and demonstrate against.
// It speaks the server's side of the client protocol (control, data and
// request ports; stock counts and lists, headlines, news pages, difference
// lists) over generated, believable data, and broadcasts quote updates over
// a FANOUT quote feed. Runs until SIGINT or SIGTERM. docs/marketd.md.
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "market.h"
#include "market_server.h"
#include "options.h"
#include "quote_feed.h"
#include "zor/pipelink.h"

namespace {

// Runs one server's accept loop on a thread of its own.
struct RunningServer {
  std::unique_ptr<marketd::MarketServer> server;
  std::thread thread;
};

template <typename Predicate>
bool waitUntil(Predicate ready) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Why a server is not listening, for the message that ends marketd.
std::string listenProblem(const TCPLinkServer* server) {
  const int error = server != nullptr ? server->listenError() : 0;
  return error != 0 ? std::strerror(error) : "the server did not come up";
}

// A server already answers on the pipe (a second marketd with the same name).
bool pipeAnswers(const std::string& pipe) {
  Connection probe;
  const bool answers = connOpen(probe, pipe.c_str()) == 0;
  connClose(probe);
  return answers;
}

}  // namespace

int main(int argc, char** argv) {
  marketd::Options options;
  if (std::optional<int> exit = marketd::parseOptions(argc, argv, options)) return *exit;
  TCPLinkServer::setListenAddress(options.bindAddress.c_str());

  // Signals are taken by sigwait below; every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  marketd::Market market(options.seed, options.startSeconds, options.speed, options.venueSize);
  marketd::Market::Now start = market.now();  // builds the trading day before clients come
  marketd::RequestHandler handler(market);
  marketd::LinkTable links;

  // Every port and the pipe must be served, else marketd ends with the
  // reason before it announces anything.
  using Role = marketd::MarketServer::Role;
  RunningServer servers[3];
  const long ports[3] = {options.port, options.dataPort, options.requestPort};
  const Role roles[3] = {Role::control, Role::data, Role::request};
  const char* const portNames[3] = {"control", "data", "request"};
  for (int i = 0; i < 3; ++i) {
    servers[i].server = std::make_unique<marketd::MarketServer>(ports[i], roles[i], links, handler);
    marketd::MarketServer* server = servers[i].server.get();
    servers[i].thread = std::thread([server] { server->run(); });
  }
  int status = 0;
  for (int i = 0; i < 3; ++i) {
    marketd::MarketServer* server = servers[i].server.get();
    if (!waitUntil([server] { return server->listeningPort() > 0 || server->state() == 2; }) ||
        server->listeningPort() == 0) {
      std::fprintf(stderr, "marketd: cannot listen on %s %s port %ld: %s\n", options.bindAddress.c_str(),
                   portNames[i], server->port(), listenProblem(server).c_str());
      status = 1;
    }
  }
  if (status == 0 && pipeAnswers(options.pipe)) {
    std::fprintf(stderr, "marketd: cannot serve pipe %s: %s (another server answers on it)\n",
                 options.pipe.c_str(), std::strerror(EADDRINUSE));
    status = 1;
  }

  std::unique_ptr<marketd::QuoteFeed> feed;
  if (status == 0) {
    marketd::MarketServer::announce(servers[1].server->listeningPort(), servers[2].server->listeningPort());
    feed = std::make_unique<marketd::QuoteFeed>(market, options.pipe.c_str(), options.feedPort,
                                                options.intervalMilliseconds);
    auto tcp = [&feed] { return dynamic_cast<TCPLinkServer*>(feed->tcpServer()); };
    auto pipe = [&feed] { return dynamic_cast<PipeLinkServer*>(feed->pipeServer()); };
    waitUntil([&] {
      return (feed->tcpPort() > 0 || (tcp() && tcp()->state() == 2)) &&
             (pipe() && (pipe()->isListening() || pipe()->state() == 2));
    });
    if (feed->tcpPort() == 0) {
      std::fprintf(stderr, "marketd: cannot listen on %s feed port %ld: %s\n", options.bindAddress.c_str(),
                   options.feedPort, listenProblem(tcp()).c_str());
      status = 1;
    }
    if (!pipe() || !pipe()->isListening()) {
      std::fprintf(stderr, "marketd: cannot serve pipe %s (see the messages above)\n", options.pipe.c_str());
      status = 1;
    }
  }
  if (status == 0) {
    std::printf("marketd: control port %ld, data port %ld, request port %ld, feed port %ld, pipe %s, "
                "%zu securities, %zu trades, seed %llu, address %s\n",
                servers[0].server->listeningPort(), servers[1].server->listeningPort(),
                servers[2].server->listeningPort(), feed->tcpPort(), options.pipe.c_str(),
                start.day->universe().securities().size(), start.day->tradeCount(),
                static_cast<unsigned long long>(options.seed), options.bindAddress.c_str());
    std::fflush(stdout);

    int signal = 0;
    do {
      sigwait(&stopSignals, &signal);
    } while (signal == SIGPIPE);
  }

  feed.reset();
  for (RunningServer& running : servers) running.server->stopAcceptClients();
  for (RunningServer& running : servers) {
    running.thread.join();
    running.server->closeClients();
  }
  return status;
}

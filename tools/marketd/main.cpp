// marketd: a market-data server simulator to develop and demonstrate against.
// It speaks the server's side of the client protocol (control, data and
// request ports; stock counts and lists, headlines, news pages, difference
// lists) over generated, believable data, and broadcasts quote updates over
// a FANOUT quote feed. Runs until SIGINT or SIGTERM. docs/marketd.md.
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "market.h"
#include "market_server.h"
#include "options.h"
#include "quote_feed.h"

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

}  // namespace

int main(int argc, char** argv) {
  std::optional<marketd::Options> options = marketd::parseOptions(argc, argv);
  if (!options) return 2;

  // Signals are taken by sigwait below; every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  marketd::Market market(options->seed, options->startSeconds, options->speed);
  marketd::Market::Now start = market.now();  // builds the trading day before clients come
  marketd::RequestHandler handler(market);
  marketd::LinkTable links;

  using Role = marketd::MarketServer::Role;
  RunningServer servers[3];
  const long ports[3] = {options->port, options->dataPort, options->requestPort};
  const Role roles[3] = {Role::control, Role::data, Role::request};
  for (int i = 0; i < 3; ++i) {
    servers[i].server = std::make_unique<marketd::MarketServer>(ports[i], roles[i], links, handler);
    marketd::MarketServer* server = servers[i].server.get();
    servers[i].thread = std::thread([server] { server->run(); });
  }
  int status = 0;
  for (RunningServer& running : servers) {
    marketd::MarketServer* server = running.server.get();
    if (!waitUntil([server] { return server->listeningPort() > 0 || server->state() == 2; }) ||
        server->listeningPort() == 0) {
      std::fprintf(stderr, "marketd: cannot listen on port %ld\n", server->port());
      status = 1;
    }
  }

  std::unique_ptr<marketd::QuoteFeed> feed;
  if (status == 0) {
    marketd::MarketServer::announce(servers[1].server->listeningPort(), servers[2].server->listeningPort());
    feed = std::make_unique<marketd::QuoteFeed>(market, options->pipe.c_str(), options->feedPort,
                                                options->intervalMilliseconds);
    if (!waitUntil([&feed] { return feed->tcpPort() > 0 || (feed->tcpServer() && feed->tcpServer()->state() == 2); })) {
      std::fprintf(stderr, "marketd: the quote feed did not come up\n");
    }
    std::printf("marketd: control port %ld, data port %ld, request port %ld, feed port %ld, pipe %s, "
                "%zu securities, %zu trades, seed %llu\n",
                servers[0].server->listeningPort(), servers[1].server->listeningPort(),
                servers[2].server->listeningPort(), feed->tcpPort(), feed->pipeAnnouncement().c_str(),
                start.day->universe().securities().size(), start.day->tradeCount(),
                static_cast<unsigned long long>(options->seed));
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

// marketd: a market-data server simulator to develop and demonstrate against.
// It speaks the server's side of the client protocol (control, data and
// request ports; stock counts and lists, headlines, news pages, difference
// lists) over generated, believable data, and broadcasts quote updates over
// a FANOUT quote feed. Runs until SIGINT, SIGTERM, SIGQUIT, SIGUSR1 or SIGUSR2,
// each of which ends it cleanly (pipe socket removed, exit 0); SIGHUP is
// ignored with one line on standard error, as there is nothing to reload.
// "marketd --status" asks a running marketd for its status report and prints
// it. docs/marketd.md.
#include <malloc.h>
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
#include "server_status.h"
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

// marketd --status: the report of the marketd on the control port, on
// standard output; 1 with the reason when it cannot be had.
int printStatus(const marketd::Options& options) {
  const std::string host = options.bindAddress == "0.0.0.0" ? "127.0.0.1" : options.bindAddress;
  const std::string address = host + ":" + std::to_string(options.port);
  Connection link;
  unsigned long rc = connOpen(link, address.c_str());
  const char query[] = "QUERY STATUS";
  unsigned long written = 0;
  if (rc == 0) rc = connWriteMsg(link, query, sizeof query, &written);
  std::string report;
  char buffer[16384];
  unsigned long got = 0;
  while (rc == 0 || rc == connErrorMoreData) {
    rc = connReadMsg(link, buffer, sizeof buffer, &got);
    if (rc == 0 || rc == connErrorMoreData) report.append(buffer, got);
    if (rc == 0) break;
  }
  connClose(link);
  if (rc != 0) {
    std::fprintf(stderr, "marketd: no status from %s: %s\n", address.c_str(),
                 std::strerror(static_cast<int>(rc)));
    return 1;
  }
  report.resize(strnlen(report.c_str(), report.size()));
  if (report.empty()) {
    std::fprintf(stderr, "marketd: %s answers no status (not a marketd?)\n", address.c_str());
    return 1;
  }
  std::fputs(report.c_str(), stdout);
  return 0;
}

// Every client has a thread of its own and every new feed client a copy of
// the snapshot (hundreds of KB) in its send queue. With glibc's defaults
// the first freed copy raises the mmap threshold above the snapshot's size,
// so the later copies land in up to eight arenas a core and their memory
// stays with the process once sent (300 MB and more for 1,000 clients). A
// fixed threshold gives every block of 128 KB or more back when it is freed,
// and a few arenas bound what the smaller allocations of a thousand threads
// hold.
void limitHeapGrowth() {
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_ARENA_MAX, 4);
}

}  // namespace

int main(int argc, char** argv) {
  marketd::Options options;
  if (std::optional<int> exit = marketd::parseOptions(argc, argv, options)) return *exit;
  if (options.status) return printStatus(options);
  TCPLinkServer::setListenAddress(options.bindAddress.c_str());
  limitHeapGrowth();

  // Signals are taken by sigwait below; every thread inherits the mask.
  sigset_t handledSignals;
  sigemptyset(&handledSignals);
  for (int number : {SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGHUP, SIGPIPE})
    sigaddset(&handledSignals, number);
  pthread_sigmask(SIG_BLOCK, &handledSignals, nullptr);
  marketd::ServerStatus status;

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
  int exitCode = 0;
  for (int i = 0; i < 3; ++i) {
    marketd::MarketServer* server = servers[i].server.get();
    if (!waitUntil([server] { return server->listeningPort() > 0 || server->state() == 2; }) ||
        server->listeningPort() == 0) {
      std::fprintf(stderr, "marketd: cannot listen on %s %s port %ld: %s\n", options.bindAddress.c_str(),
                   portNames[i], server->port(), listenProblem(server).c_str());
      exitCode = 1;
    }
  }
  if (exitCode == 0 && pipeAnswers(options.pipe)) {
    std::fprintf(stderr, "marketd: cannot serve pipe %s: %s (another server answers on it)\n",
                 options.pipe.c_str(), std::strerror(EADDRINUSE));
    exitCode = 1;
  }

  std::unique_ptr<marketd::QuoteFeed> feed;
  if (exitCode == 0) {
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
      exitCode = 1;
    }
    if (!pipe() || !pipe()->isListening()) {
      std::fprintf(stderr, "marketd: cannot serve pipe %s (see the messages above)\n", options.pipe.c_str());
      exitCode = 1;
    }
  }
  if (exitCode == 0) {
    for (int i = 0; i < 3; ++i) {
      status.add(portNames[i], std::to_string(servers[i].server->listeningPort()), servers[i].server.get());
    }
    status.add("feed", std::to_string(feed->tcpPort()), feed->tcpServer());
    status.add("feed-pipe", options.pipe, feed->pipeServer());
    feed->countMessagesIn(&status.feedMessages());
    marketd::MarketServer::announceStatus(&status);
    std::printf(
        "marketd: control port %ld, data port %ld, request port %ld, feed port %ld, pipe %s, "
        "%zu securities, %zu trades, seed %llu, address %s\n",
        servers[0].server->listeningPort(), servers[1].server->listeningPort(),
        servers[2].server->listeningPort(), feed->tcpPort(), options.pipe.c_str(),
        start.day->universe().securities().size(), start.day->tradeCount(),
        static_cast<unsigned long long>(options.seed), options.bindAddress.c_str());
    std::fflush(stdout);

    for (;;) {
      int signal = 0;
      if (sigwait(&handledSignals, &signal) != 0 || signal == SIGPIPE) continue;
      if (signal == SIGHUP) {
        std::fprintf(stderr, "marketd: SIGHUP ignored: there is no configuration to reload\n");
        continue;
      }
      std::fprintf(stderr, "marketd: SIG%s: stopping\n", sigabbrev_np(signal));
      break;
    }
  }

  marketd::MarketServer::announceStatus(nullptr);
  status.clear();
  feed.reset();
  for (RunningServer& running : servers) running.server->stopAcceptClients();
  for (RunningServer& running : servers) {
    running.thread.join();
    running.server->closeClients();
  }
  return exitCode;
}

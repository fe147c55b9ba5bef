// marketd's resident memory with many quote feed clients: starts a real
// marketd on loopback, connects N feed clients (default 1,000) that read as
// fast as they can on one epoll thread, waits until every client holds the
// whole snapshot and a few rounds of updates, and prints marketd's VmRSS and
// VmHWM beside the same figures before the first client connected.
//
// Nothing lost: every client must end with the same number of snapshot
// images as the others (the whole universe) and its link still open.
//
// usage: bench_marketd_feed_memory [clients] [extra marketd arguments...]
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "marketd_process.h"
#include "wire/quote_feed_codec.h"
#include "zor/connframe.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace feed = zor::wire::quotefeed;

struct FeedClient {
  int socket = -1;
  std::vector<unsigned char> pending;  // bytes of an unfinished frame
  long snapshotImages = 0;
  long updateMessages = 0;
  bool closed = false;
};

// kB of the named line ("VmRSS", "VmHWM") of the process's status.
long statusKilobytes(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.compare(0, prefix.size(), prefix) == 0) return std::atol(line.c_str() + prefix.size());
  return -1;
}

int connectFeed(long port) {
  int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<unsigned short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (sock < 0 || ::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (sock >= 0) ::close(sock);
    return -1;
  }
  ::fcntl(sock, F_SETFL, O_NONBLOCK);
  return sock;
}

// Takes whole frames out of the client's bytes and counts what they carry.
void consume(FeedClient& client) {
  std::size_t at = 0;
  while (client.pending.size() - at >= zor::frame::headerSize) {
    std::uint32_t length = zor::frame::decodeLength(client.pending.data() + at);
    if (client.pending.size() - at - zor::frame::headerSize < length) break;
    const unsigned char* body = client.pending.data() + at + zor::frame::headerSize;
    feed::Header header;
    if (feed::parseHeader(body, length, &header) == zor::wire::ParseResult::whole) {
      if (header.kind == feed::kindSnapshot)
        client.snapshotImages += header.count;
      else
        ++client.updateMessages;
    }
    at += zor::frame::headerSize + length;
  }
  client.pending.erase(client.pending.begin(), client.pending.begin() + static_cast<long>(at));
}

// Reads every client until the predicate holds for all of them or the deadline passes.
template <typename Done>
bool readUntil(int epoll, std::vector<FeedClient>& clients, Clock::time_point deadline, Done done) {
  std::vector<unsigned char> buffer(1 << 16);
  epoll_event events[256];
  for (;;) {
    bool all = true;
    for (const FeedClient& client : clients) all = all && done(client);
    if (all) return true;
    if (Clock::now() > deadline) return false;
    int ready = epoll_wait(epoll, events, 256, 100);
    for (int i = 0; i < ready; ++i) {
      FeedClient& client = clients[events[i].data.u32];
      for (int reads = 0; reads < 64; ++reads) {
        ssize_t got = ::recv(client.socket, buffer.data(), buffer.size(), 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
          client.closed = true;
          epoll_ctl(epoll, EPOLL_CTL_DEL, client.socket, nullptr);
          break;
        }
        if (got < 0) break;
        client.pending.insert(client.pending.end(), buffer.data(), buffer.data() + got);
        consume(client);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Options of the benchmark library (scripts/bench.sh passes them to every
  // bench program) are not this program's: skipped.
  int first = 1;
  while (first < argc && std::strncmp(argv[first], "--benchmark", 11) == 0) ++first;
  long count = first < argc ? std::atol(argv[first]) : 1000;
  if (count < 1 || count > 4000) {
    std::fprintf(stderr, "usage: bench_marketd_feed_memory [clients 1..4000] [marketd arguments...]\n");
    return 2;
  }
  std::vector<std::string> arguments = {"--seed",  "1",  "--at",       "10:00:00",
                                        "--speed", "20", "--interval", "200"};
  for (int i = first + 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark", 11) != 0) arguments.push_back(argv[i]);
  MarketdProcess marketd(arguments);
  if (!marketd.running()) {
    std::fprintf(stderr, "bench_marketd_feed_memory: marketd did not start\n");
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  long idleRss = statusKilobytes(marketd.pid(), "VmRSS");

  int epoll = epoll_create1(EPOLL_CLOEXEC);
  std::vector<FeedClient> clients(static_cast<std::size_t>(count));
  auto start = Clock::now();
  for (std::size_t i = 0; i < clients.size(); ++i) {
    clients[i].socket = connectFeed(marketd.feedPort());
    if (clients[i].socket < 0) {
      std::fprintf(stderr, "bench_marketd_feed_memory: client %zu could not connect\n", i);
      return 1;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u32 = static_cast<std::uint32_t>(i);
    epoll_ctl(epoll, EPOLL_CTL_ADD, clients[i].socket, &event);
  }
  auto deadline = start + std::chrono::seconds(120);
  // The snapshot is whole once updates follow it; then a few more rounds.
  bool snapshots = readUntil(epoll, clients, deadline,
                             [](const FeedClient& c) { return c.closed || c.updateMessages >= 1; });
  auto filled = Clock::now();
  bool rounds = snapshots && readUntil(epoll, clients, deadline,
                                       [](const FeedClient& c) { return c.closed || c.updateMessages >= 6; });
  long rss = statusKilobytes(marketd.pid(), "VmRSS");
  long hwm = statusKilobytes(marketd.pid(), "VmHWM");
  long threads = statusKilobytes(marketd.pid(), "Threads");

  long most = 0, fewest = -1, closed = 0;
  for (const FeedClient& client : clients) {
    most = std::max(most, client.snapshotImages);
    fewest = fewest < 0 ? client.snapshotImages : std::min(fewest, client.snapshotImages);
    closed += client.closed ? 1 : 0;
  }
  std::printf("clients %ld, snapshot images per client %ld..%ld, closed %ld, all snapshots in %.2f s\n",
              count, fewest, most, closed, std::chrono::duration<double>(filled - start).count());
  std::printf("marketd threads %ld; VmRSS idle %.1f MB, with the clients %.1f MB; VmHWM %.1f MB\n", threads,
              idleRss / 1024.0, rss / 1024.0, hwm / 1024.0);
  for (FeedClient& client : clients) ::close(client.socket);
  ::close(epoll);
  bool lost = !snapshots || !rounds || closed > 0 || fewest != most;
  if (lost) std::printf("LOST: not every client got the whole snapshot and the rounds after it\n");
  return lost ? 1 : 0;
}

// Subscribers of the fan-out benchmark (fanout_subscribers.h).
#include "fanout_subscribers.h"

#include <zmq.h>

#include <algorithm>
#include <cstring>

#include "zor/connect.h"

namespace fanout_bench {

// Send and arrival times can be subtracted because publisher and subscribers read the same steady
// clock; the value is not a time of day.
std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Sizes below 16 are raised to 16 so that both 8-byte header fields fit.
std::string body(std::uint64_t sequence, std::size_t size) {
  std::string bytes(std::max<std::size_t>(size, 16), 'm');
  // Sequences 0, 32, 64 and so on get a time, the others 0. A probe also gets 0, since ~0 % 32 is
  // 31.
  std::int64_t sent = sequence % latencyEvery == 0 ? nowNs() : 0;
  std::memcpy(bytes.data(), &sequence, 8);
  std::memcpy(bytes.data() + 8, &sent, 8);
  return bytes;
}

namespace {

// Accounts for one message; answers true when it was the last one.
bool take(const char* data, std::size_t size, std::uint64_t last, Tally& tally, SubscriberResult& result,
          bool& sawProbe) {
  if (size < 16) return false;
  std::uint64_t sequence;
  std::int64_t sent;
  std::memcpy(&sequence, data, 8);
  std::memcpy(&sent, data + 8, 8);
  if (sequence == probe) {
    // The publisher repeats probes until ready reaches the subscriber count, so each subscriber
    // may add itself only once.
    if (!sawProbe) tally.ready.fetch_add(1);
    sawProbe = true;
    return false;
  }
  // Probes have returned by now, so received can be compared with the number of messages
  // published.
  ++result.received;
  if (sequence % latencyEvery == 0) result.latenciesNs.push_back(nowNs() - sent);
  return sequence == last;
}

void finish(Tally& tally, const SubscriberResult& result) {
  tally.delivered.fetch_add(result.received);
  std::int64_t now = nowNs();
  std::int64_t seen = tally.lastArrivalNs.load();
  // Keeps the latest time over all threads: a failed exchange reloads seen, and the loop ends once
  // another thread has stored a time at least as late.
  while (now > seen && !tally.lastArrivalNs.compare_exchange_weak(seen, now)) {
  }
}

}  // namespace

SubscriberResult fanoutSubscriber(const std::string& address, std::uint64_t last, Tally& tally,
                                  std::chrono::steady_clock::time_point deadline) {
  SubscriberResult result;
  Connection link;
  // Without a connection ready is never raised, so the publisher's warm-up lasts until the
  // deadline.
  if (connOpen(link, address.c_str()) != connOk) return result;
  std::vector<char> buffer(64 * 1024);
  bool sawProbe = false;
  unsigned long got = 0;
  // The clock is read only when n is 0, 1024, 2048 and so on; otherwise the first test
  // short-circuits.
  for (std::uint64_t n = 0; n % deadlineEvery != 0 || std::chrono::steady_clock::now() < deadline; ++n) {
    if (connReadMsg(link, buffer.data(), buffer.size(), &got) != connOk) break;
    if (take(buffer.data(), got, last, tally, result, sawProbe)) break;
  }
  finish(tally, result);
  return result;
}

SubscriberResult zmqSubscriber(void* context, const std::string& endpoint, std::uint64_t last, Tally& tally,
                               std::chrono::steady_clock::time_point deadline) {
  SubscriberResult result;
  void* socket = zmq_socket(context, ZMQ_SUB);
  int unlimited = 0;
  int timeoutMs = 200;
  // Zero means no limit; it has to be set before zmq_connect to apply to that connection.
  zmq_setsockopt(socket, ZMQ_RCVHWM, &unlimited, sizeof unlimited);
  zmq_setsockopt(socket, ZMQ_RCVTIMEO, &timeoutMs, sizeof timeoutMs);
  zmq_setsockopt(socket, ZMQ_SUBSCRIBE, "", 0);
  zmq_connect(socket, endpoint.c_str());
  std::vector<char> buffer(64 * 1024);
  bool sawProbe = false;
  for (std::uint64_t n = 0; n % deadlineEvery != 0 || std::chrono::steady_clock::now() < deadline; ++n) {
    int size = zmq_recv(socket, buffer.data(), buffer.size(), 0);
    if (size < 0) {  // time-out: look at the deadline
      n = 0;
      continue;
    }
    if (take(buffer.data(), static_cast<std::size_t>(size), last, tally, result, sawProbe)) break;
  }
  int linger = 0;
  zmq_setsockopt(socket, ZMQ_LINGER, &linger, sizeof linger);
  // The publisher's zmq_ctx_term blocks until every socket of the context is closed.
  zmq_close(socket);
  finish(tally, result);
  return result;
}

}  // namespace fanout_bench

// Fan-out benchmark: one publisher, 50 subscribers on loopback TCP, messages
// of 64 bytes and 1 KiB, FANOUT (multiServer, subscribers on the connection
// library) beside a ZeroMQ PUB/SUB baseline (high-water marks unlimited, so it
// loses nothing), in one program and one run. Reports delivered messages per
// second, the 50th and 99th percentile latency from publishing to receipt,
// and messages lost. Bounded: a fixed number of messages and a 60 s deadline
// per round; three rounds each, medians reported (the machine is shared).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zmq.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "fanout_subscribers.h"
#include "zor/fanout.h"
#include "zor/tcplink.h"

using namespace fanout_bench;

namespace {

constexpr int subscribers = 50;

std::uint64_t messagesFor(std::size_t size) { return size <= 64 ? 200000 : 50000; }

class BenchServer : public multiServer {
 public:
  BenchServer() : multiServer(("\\PIPE\\ZORBENCH" + std::to_string(getpid())).c_str(), 0) {}
  ~BenchServer() override { stopServers(); }
  void handleClient(void*) override {}
};

// Runs one round: subscribers started by startSubscriber, messages published
// by publish(bytes). Fills the benchmark's counters.
template <typename StartSubscriber, typename Publish>
void round(benchmark::State& state, StartSubscriber startSubscriber, Publish publish) {
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  const std::uint64_t messages = messagesFor(size);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  Tally tally;
  std::vector<SubscriberResult> results(subscribers);
  std::vector<std::thread> threads;
  for (int i = 0; i < subscribers; ++i)
    threads.emplace_back([&, i] { results[i] = startSubscriber(messages - 1, tally, deadline); });
  // Warm-up: probes until every subscriber listens.
  while (tally.ready.load() < subscribers && std::chrono::steady_clock::now() < deadline) {
    publish(body(probe, size));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::int64_t start = nowNs();
  for (std::uint64_t i = 0; i < messages; ++i) publish(body(i, size));
  for (std::thread& thread : threads) thread.join();
  double seconds = static_cast<double>(tally.lastArrivalNs.load() - start) / 1e9;

  std::vector<std::int64_t> latencies;
  for (const SubscriberResult& result : results)
    latencies.insert(latencies.end(), result.latenciesNs.begin(), result.latenciesNs.end());
  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double p) {
    return latencies.empty()
               ? 0.0
               : static_cast<double>(latencies[static_cast<std::size_t>(p * (latencies.size() - 1))]) / 1e3;
  };
  std::uint64_t delivered = tally.delivered.load();
  state.SetIterationTime(seconds);
  state.counters["msgs_per_s"] = static_cast<double>(delivered) / seconds;
  state.counters["p50_us"] = percentile(0.50);
  state.counters["p99_us"] = percentile(0.99);
  state.counters["lost"] = static_cast<double>(messages * subscribers - delivered);
  state.counters["subscribers"] = subscribers;
}

void BM_Fanout(benchmark::State& state) {
  for (auto _ : state) {
    auto server = std::make_unique<BenchServer>();
    while (server->tcpPort() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string address = "127.0.0.1:" + std::to_string(server->tcpPort());
    round(
        state,
        [&](std::uint64_t last, Tally& tally, std::chrono::steady_clock::time_point deadline) {
          return fanoutSubscriber(address, last, tally, deadline);
        },
        [&](const std::string& bytes) { server->broadcastMsg(bytes.data(), bytes.size(), 0); });
  }
}

void BM_ZeroMQ(benchmark::State& state) {
  for (auto _ : state) {
    void* context = zmq_ctx_new();
    void* publisher = zmq_socket(context, ZMQ_PUB);
    int unlimited = 0;
    zmq_setsockopt(publisher, ZMQ_SNDHWM, &unlimited, sizeof unlimited);
    zmq_bind(publisher, "tcp://127.0.0.1:*");
    char endpoint[256];
    size_t length = sizeof endpoint;
    zmq_getsockopt(publisher, ZMQ_LAST_ENDPOINT, endpoint, &length);
    std::string where(endpoint);
    round(
        state,
        [&](std::uint64_t last, Tally& tally, std::chrono::steady_clock::time_point deadline) {
          return zmqSubscriber(context, where, last, tally, deadline);
        },
        [&](const std::string& bytes) { zmq_send(publisher, bytes.data(), bytes.size(), 0); });
    int linger = 0;
    zmq_setsockopt(publisher, ZMQ_LINGER, &linger, sizeof linger);
    zmq_close(publisher);
    zmq_ctx_term(context);
  }
}

}  // namespace

BENCHMARK(BM_Fanout)
    ->Arg(64)
    ->Arg(1024)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZeroMQ)
    ->Arg(64)
    ->Arg(1024)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

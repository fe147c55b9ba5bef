// The quote feed past one machine, measured in one program and one run:
//  - Paced: 10,000 updates a second (100 feed messages of 100 packed quotes,
//    3 s) to 50 or 200 subscribers, FANOUT directly (subscribers on the
//    connection library) against marketd's path through zorbridge and one
//    nats-server (each subscriber its own NATS connection on zor.v.>).
//    Reports image deliveries per second, p50/p99 latency from publishing to
//    receipt (every message carries its send time in its first image), the
//    messages lost and the bridge's peak memory.
//  - Snapshot: 16,000 instruments of one venue stored in ZORQ; 1 or 50
//    desktops (each its own connection) take them at once through an ordered
//    consumer, last message per subject; reports the time until the last
//    desktop has all and p50/p99 of the desktops' times.
//  - Served snapshot: the same 16,000 instruments sent through the feed to a
//    real zorbridge, which answers a request on zor.snap.<venue> with blocks
//    of the venue's values; 1 or 50 desktops ask at once.
// Loopback only; every wait bounded (60 s a round).
#include <benchmark/benchmark.h>
#include <nats/nats.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/nats/bridge_child.h"
#include "tests/support/nats_server.h"
#include "zor/connect.h"
#include "zor/fanout.h"
#include "zor/packedkurs.h"

namespace {

// Four benchmarks each build their own servers per round, run subscribers or desktops against them
// and hand the elapsed time to the library by SetIterationTime. The paced pair shares
// publishPaced(), which sends probes until the subscribers are ready and then stamped messages on
// a fixed schedule; receivers turn the stamp into a latency and report() sums up. The snapshot
// pair first loads the instruments, by fillStream() into the stream or by snapshotBlocks() through
// the feed, and then lets one thread per desktop measure its own time, with -1 for an incomplete
// snapshot. Send and receive times come from the same process, so one steady clock serves both.
constexpr int imagesPerMessage = 100;
constexpr int messagesPerSecond = 100;
constexpr int pacedSeconds = 3;
constexpr int pacedMessages = messagesPerSecond * pacedSeconds;
// The subjects "zor.q.7." and "zor.snap.7" further down spell this number out, so a change here
// must be made there too.
constexpr int venue = 7;
constexpr auto roundLimit = std::chrono::seconds(60);

// The steady clock has no meaning outside this machine, but it never jumps back, so a difference
// of two readings is a usable latency.
std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A feed update of imagesPerMessage quotes; the first carries the send time
// in expiryCode (high half) and strike (low half), the others their number.
std::vector<unsigned char> feedMessage(int sequence) {
  // Bytes 2 and 3 hold the image count, low byte first, as askSnapshot() reads it. The count here
  // fits the low byte; above 255 this braced list would no longer compile, and the count would
  // have to be split as in snapshotBlocks().
  std::vector<unsigned char> out = {21, 0, imagesPerMessage, 0, 0, 0, 0, 0};
  // Taken before the images are packed, so the latency includes building the message.
  const std::int64_t sent = nowNs();
  for (int i = 0; i < imagesPerMessage; ++i) {
    Kurs q{};
    q.hapl = venue;
    // Numbers run on from message to message and wrap after 16000: message 159 ends with 16000 and
    // message 160 starts again at 1. The 300 paced messages thus carry 30,000 quotes, not quite
    // two passes.
    q.securityNumber = 1 + (sequence * imagesPerMessage + i) % 16000;
    q.expiryCode = i == 0 ? static_cast<std::int32_t>(sent >> 32) : 0;
    // The low half may come out negative as a signed value; sentNs() undoes that.
    q.strike = i == 0 ? static_cast<std::int32_t>(sent & 0xffffffff) : i;
    q.auxValue = -1;
    // -1.0 marks a value as unset, so each image carries just the last price.
    for (int v = 0; v < kursValueCount; ++v) q.values[v] = -1.0f;
    q.values[kvLast] = 10.0f + static_cast<float>(i);
    PackedKurs packed(&q);
    const auto* image = reinterpret_cast<const unsigned char*>(packed.packedData());
    out.insert(out.end(), image, image + packed.packedLength());
  }
  return out;
}

// The send time a message carries, from its first image.
std::int64_t sentNs(const unsigned char* message, std::size_t length) {
  // Too short for a header and a first image: the result is 0 instead of a read past the end.
  if (length < 8 + 30) return 0;
  std::int32_t high = 0, low = 0;
  // memcpy because the fields of a packed image need not be aligned for a 32-bit read. The offsets
  // come from PackedData, so they follow its layout, while the 8 is the length of the header
  // feedMessage() writes.
  std::memcpy(&high, message + 8 + offsetof(PackedData, expiryCode), 4);
  std::memcpy(&low, message + 8 + offsetof(PackedData, strike), 4);
  // Both halves pass through uint32_t before they are joined. A low half of -1 would otherwise be
  // sign-extended to 64 bits and overwrite the high half with ones.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32 |
                                   static_cast<std::uint32_t>(low));
}

// Each receiver collects its latencies in a vector of its own and hands them over once at the end,
// so the lock is not taken while messages are being timed. The message count is the number of
// latencies, one per measured message.
struct Results {
  std::mutex lock;
  std::vector<std::int64_t> latencies;
  std::atomic<long> messages{0};
  void add(const std::vector<std::int64_t>& mine) {
    std::lock_guard<std::mutex> guard(lock);
    latencies.insert(latencies.end(), mine.begin(), mine.end());
    messages += static_cast<long>(mine.size());
  }
};

// Sorts the caller's vector in place and takes the element at p * (n - 1), rounded down, without
// interpolating. For 15,000 values p99 is index 14849; for 50 it is index 48, the second largest.
// Input is in nanoseconds, the result in microseconds, and an empty vector gives 0.
double percentileUs(std::vector<std::int64_t>& values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return static_cast<double>(values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))]) /
         1e3;
}

class FeedServer : public multiServer {
 public:
  // The pid in the pipe name keeps two runs of the benchmark on one machine apart.
  FeedServer() : multiServer(("\\PIPE\\ZORNATSBENCH" + std::to_string(getpid())).c_str(), 0) {}
  // Stops here, while this object is still complete: once the base destructor runs, a virtual call
  // no longer reaches the handleClient() below.
  ~FeedServer() override { stopServers(); }
  void handleClient(void*) override {}
};

// Publishes the paced messages (after `warmUp` until ready() or 10 s).
template <typename Ready>
void publishPaced(FeedServer& server, Ready ready) {
  const auto warmUpEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // ready() is asked before each probe and may have side effects: both callers switch on measuring
  // in it just before they return true. After 10 s the paced messages go out even if it never did.
  while (!ready() && std::chrono::steady_clock::now() < warmUpEnd) {
    const auto probe = feedMessage(0);
    server.broadcastMsg(probe.data(), probe.size(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < pacedMessages; ++i) {
    // Each send time is counted from start, not from the previous send, so one late message does
    // not delay the rest. With 100 messages a second the step is 10,000 us, and message 299 is due
    // at 2.99 s.
    std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / messagesPerSecond) * i);
    const auto message = feedMessage(i);
    server.broadcastMsg(message.data(), message.size(), 0);
  }
}

// With 50 subscribers 300 * 50 = 15,000 messages are expected; if 14,990 arrived, lost is 10.
// Surplus messages are cut off at 0 rather than shown as a negative loss. Deliveries count images,
// hence the factor of 100.
void report(benchmark::State& state, Results& results, int subscribers, double seconds) {
  const long expected = static_cast<long>(pacedMessages) * subscribers;
  state.SetIterationTime(seconds);
  state.counters["deliveries_per_s"] =
      static_cast<double>(results.messages.load()) * imagesPerMessage / seconds;
  state.counters["p50_us"] = percentileUs(results.latencies, 0.50);
  state.counters["p99_us"] = percentileUs(results.latencies, 0.99);
  state.counters["lost"] = static_cast<double>(std::max(0L, expected - results.messages.load()));
}

// One thread per subscriber, each with its own connection. The threads hold references to the
// locals of the round, so they are joined before the round ends, and also before report(), because
// each adds its results only as it finishes.
void BM_FanoutDirect(benchmark::State& state) {
  const int subscribers = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto server = std::make_unique<FeedServer>();
    while (server->tcpPort() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string address = "127.0.0.1:" + std::to_string(server->tcpPort());
    Results results;
    std::atomic<int> ready{0};
    std::atomic<bool> measuring{false};
    const auto deadline = std::chrono::steady_clock::now() + roundLimit;
    std::vector<std::thread> threads;
    for (int s = 0; s < subscribers; ++s)
      threads.emplace_back([&] {
        Connection link;
        // A subscriber that cannot connect never counts as ready, so the warm-up then runs its
        // full 10 s.
        if (connOpen(link, address.c_str()) != connOk) return;
        std::vector<char> buffer(64 * 1024);
        std::vector<std::int64_t> mine;
        bool counted = false;
        unsigned long got = 0;
        while (std::chrono::steady_clock::now() < deadline && static_cast<int>(mine.size()) < pacedMessages) {
          if (connReadMsg(link, buffer.data(), buffer.size(), &got) != connOk) break;
          // Probes are read and dropped. The first one shows that this subscriber is connected and
          // receiving, and counted makes it add to ready just once however many follow.
          if (!measuring) {
            if (!counted) ++ready;
            counted = true;
            continue;
          }
          mine.push_back(nowNs() - sentNs(reinterpret_cast<const unsigned char*>(buffer.data()), got));
        }
        // Closes the link before the merge, so waiting for the lock does not leave an open
        // subscriber that reads nothing.
        connClose(link);
        results.add(mine);
      });
    const auto start = std::chrono::steady_clock::now();
    publishPaced(*server, [&] {
      // A probe still under way when measuring starts would be taken for a paced message, and
      // since a thread stops after 300, it would push out a real one.
      if (ready.load() < subscribers) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // probes in flight arrive before measuring
      measuring = true;
      return true;
    });
    for (auto& thread : threads) thread.join();
    report(state, results, subscribers,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["subscribers"] = subscribers;
  }
}

// State of one subscriber, passed to the library as the callback's closure. It is held by
// unique_ptr in the benchmark so that its address stays the same while the vector of clients
// grows. measuring and ready point to flags shared by the round.
struct NatsSubscriber {
  natsConnection* connection = nullptr;
  natsSubscription* sub = nullptr;
  std::vector<std::int64_t> latencies;
  std::atomic<bool>* measuring = nullptr;
  std::atomic<int>* ready = nullptr;
  bool counted = false;

  // Called by the NATS library on a thread of its own, not the benchmark's. The message belongs to
  // the callback, so it has to be destroyed on both paths.
  static void onMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* self) {
    auto* me = static_cast<NatsSubscriber*>(self);
    const auto* data = reinterpret_cast<const unsigned char*>(natsMsg_GetData(msg));
    if (!me->measuring->load()) {
      if (!me->counted) ++*me->ready;
      me->counted = true;
    } else {
      me->latencies.push_back(nowNs() - sentNs(data, static_cast<std::size_t>(natsMsg_GetDataLength(msg))));
    }
    natsMsg_Destroy(msg);
  }
};

void BM_BridgeNats(benchmark::State& state) {
  const int subscribers = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Declared before the feed server and the bridge, so it is destroyed last: the bridge is
    // stopped first, while both of its peers are still up.
    zor_test::NatsServerProcess nats;
    if (!nats.running()) {
      state.SkipWithError("nats-server did not start");
      return;
    }
    auto server = std::make_unique<FeedServer>();
    while (server->tcpPort() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The bridge takes the feed's port as an argument, so it can start only once tcpPort() is no
    // longer 0.
    BridgeChild bridge({"--feed", "127.0.0.1:" + std::to_string(server->tcpPort()), "--nats", nats.url()});
    std::atomic<int> ready{0};
    std::atomic<bool> measuring{false};
    std::vector<std::unique_ptr<NatsSubscriber>> clients;
    for (int s = 0; s < subscribers; ++s) {
      auto client = std::make_unique<NatsSubscriber>();
      client->measuring = &measuring;
      client->ready = &ready;
      if (natsConnection_ConnectTo(&client->connection, nats.url().c_str()) != NATS_OK) break;
      natsConnection_Subscribe(&client->sub, client->connection, "zor.v.>", NatsSubscriber::onMessage,
                               client.get());
      // Room for 100,000 messages or 256 MB. When a subscription's limit is passed the client
      // library drops messages, which would show up as lost although the bridge and the server had
      // delivered them.
      natsSubscription_SetPendingLimits(client->sub, 100000, 256 * 1024 * 1024);
      clients.push_back(std::move(client));
    }
    const auto start = std::chrono::steady_clock::now();
    publishPaced(*server, [&] {
      if (ready.load() < subscribers) return false;
      // Twice the pause of the direct path, as probes here also have to pass the bridge and the
      // NATS server.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      measuring = true;
      return true;
    });
    // Until every subscriber has every message or the round's limit.
    const auto deadline = std::chrono::steady_clock::now() + roundLimit;
    auto done = [&] {
      for (const auto& client : clients)
        if (static_cast<int>(client->latencies.size()) < pacedMessages) return false;
      return true;
    };
    // Publishing is over at this point, so 3 s are left for stragglers. This bound keeps a lost
    // message from holding up the round, since done() would then never be true.
    const auto quiet = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done() && std::chrono::steady_clock::now() < std::min(deadline, quiet))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Results results;
    for (auto& client : clients) {
      natsSubscription_Unsubscribe(client->sub);
      natsSubscription_Destroy(client->sub);
      natsConnection_Close(client->connection);
      natsConnection_Destroy(client->connection);
      results.add(client->latencies);
    }
    report(state, results, subscribers, seconds);
    state.counters["subscribers"] = subscribers;
    // Read while the bridge still runs; its /proc entry is gone once the destructor has reaped it.
    state.counters["bridge_peak_MB"] = bridge.peakMemoryMB();
  }
}

// Stores 16,000 instruments of the venue in ZORQ on the server.
bool fillStream(const std::string& url, int instruments) {
  natsConnection* connection = nullptr;
  jsCtx* js = nullptr;
  if (natsConnection_ConnectTo(&connection, url.c_str()) != NATS_OK) return false;
  natsConnection_JetStream(&js, connection, nullptr);
  jsStreamConfig config;
  jsStreamConfig_Init(&config);
  config.Name = "ZORQ";
  const char* subjects[] = {"zor.q.>"};
  config.Subjects = subjects;
  config.SubjectsLen = 1;
  // One message per subject and one subject per instrument: the stream holds the latest image of
  // each, so 16,000 instruments make 16,000 messages, the number takeSnapshot() waits for.
  config.MaxMsgsPerSubject = 1;
  config.Storage = js_FileStorage;
  jsStreamInfo* info = nullptr;
  bool ok = js_AddStream(&info, js, &config, nullptr, nullptr) == NATS_OK;
  if (info != nullptr) jsStreamInfo_Destroy(info);
  for (int i = 1; ok && i <= instruments; ++i) {
    Kurs q{};
    q.hapl = venue;
    q.securityNumber = i;
    q.auxValue = -1;
    for (int v = 0; v < kursValueCount; ++v) q.values[v] = -1.0f;
    q.values[kvLast] = 10.0f;
    q.values[kvBid] = 9.9f;
    q.values[kvAsk] = 10.1f;
    q.values[kvTime] = 101500.0f;
    PackedKurs packed(&q);
    const std::string subject = "zor.q.7." + std::to_string(i) + ".0.0";
    // Publishing does not wait for each acknowledgement, which would cost a round trip per
    // instrument.
    ok = js_PublishAsync(js, subject.c_str(), packed.packedData(), static_cast<int>(packed.packedLength()),
                         nullptr) == NATS_OK;
  }
  jsPubOptions wait;
  jsPubOptions_Init(&wait);
  wait.MaxWait = 30000;
  // Waits up to 30 s for the outstanding acknowledgements. Without it the snapshot could start on
  // a stream that is still filling.
  ok = ok && js_PublishAsyncComplete(js, &wait) == NATS_OK;
  jsCtx_Destroy(js);
  natsConnection_Close(connection);
  natsConnection_Destroy(connection);
  return ok;
}

// One desktop's snapshot: the seconds until it has every instrument, or -1.
double takeSnapshot(const std::string& url, int instruments) {
  // The clock starts before the connection is made, so connecting and creating the consumer are
  // part of a desktop's time.
  const auto start = std::chrono::steady_clock::now();
  natsConnection* connection = nullptr;
  jsCtx* js = nullptr;
  if (natsConnection_ConnectTo(&connection, url.c_str()) != NATS_OK) return -1;
  natsConnection_JetStream(&js, connection, nullptr);
  jsSubOptions options;
  jsSubOptions_Init(&options);
  options.Stream = "ZORQ";
  options.Ordered = true;
  options.Config.DeliverPolicy = js_DeliverLastPerSubject;
  natsSubscription* sub = nullptr;
  int got = 0;
  if (js_SubscribeSync(&sub, js, "zor.q.7.>", nullptr, &options, nullptr) == NATS_OK) {
    natsSubscription_SetPendingLimits(sub, 100000, 256 * 1024 * 1024);
    const auto deadline = start + roundLimit;
    while (got < instruments && std::chrono::steady_clock::now() < deadline) {
      natsMsg* msg = nullptr;
      // A gap of 2 s ends the snapshot early. The count then falls short and the result is -1, not
      // a time that looks valid.
      if (natsSubscription_NextMsg(&msg, sub, 2000) != NATS_OK) break;
      ++got;
      natsMsg_Destroy(msg);
    }
    natsSubscription_Destroy(sub);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  jsCtx_Destroy(js);
  natsConnection_Close(connection);
  natsConnection_Destroy(connection);
  return got == instruments ? seconds : -1;
}

void BM_StreamSnapshot(benchmark::State& state) {
  const int desktops = static_cast<int>(state.range(0));
  constexpr int instruments = 16000;
  for (auto _ : state) {
    zor_test::NatsServerProcess nats;
    if (!nats.running() || !fillStream(nats.url(), instruments)) {
      state.SkipWithError("nats-server did not start or the stream could not be filled");
      return;
    }
    // Preset to -1, and each thread writes only the element of its own desktop, so no lock is
    // needed. The vector must not be resized while they run.
    std::vector<double> times(static_cast<std::size_t>(desktops), -1);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int d = 0; d < desktops; ++d)
      threads.emplace_back(
          [&, d] { times[static_cast<std::size_t>(d)] = takeSnapshot(nats.url(), instruments); });
    for (auto& thread : threads) thread.join();
    const double all = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Comparing doubles for equality works here because -1 is assigned as it stands, never
    // calculated.
    const long failed = std::count(times.begin(), times.end(), -1.0);
    std::vector<std::int64_t> ns;
    for (double t : times)
      if (t >= 0) ns.push_back(static_cast<std::int64_t>(t * 1e9));
    state.SetIterationTime(all);
    state.counters["desktops"] = desktops;
    state.counters["all_ms"] = all * 1e3;
    // percentileUs() turns nanoseconds into microseconds, and the division gives milliseconds:
    // 0.25 s is 250,000,000 ns, then 250,000 us, then 250 ms. With one desktop p50 and p99 are the
    // same value.
    state.counters["p50_ms"] = percentileUs(ns, 0.50) / 1e3;
    state.counters["p99_ms"] = percentileUs(ns, 0.99) / 1e3;
    state.counters["incomplete"] = static_cast<double>(failed);
  }
}

// The venue's values as feed snapshot messages of at most 500 images.
std::vector<std::vector<unsigned char>> snapshotBlocks(int instruments) {
  std::vector<std::vector<unsigned char>> blocks;
  // Instrument numbers start at 1 and the last block takes what is left: 16,000 give 32 full
  // blocks, 1,200 would give 500, 500 and 200.
  for (int first = 1; first <= instruments; first += 500) {
    const int count = std::min(500, instruments - first + 1);
    // The count needs two bytes here: 500 is stored as 244 and 1, and 244 + 1 * 256 is 500 again.
    std::vector<unsigned char> block = {
        20, 0, static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8), 0, 0, 0, 0};
    for (int i = first; i < first + count; ++i) {
      Kurs q{};
      q.hapl = venue;
      q.securityNumber = i;
      q.auxValue = -1;
      for (int v = 0; v < kursValueCount; ++v) q.values[v] = -1.0f;
      q.values[kvLast] = 10.0f;
      q.values[kvBid] = 9.9f;
      q.values[kvAsk] = 10.1f;
      q.values[kvTime] = 101500.0f;
      PackedKurs packed(&q);
      const auto* image = reinterpret_cast<const unsigned char*>(packed.packedData());
      block.insert(block.end(), image, image + packed.packedLength());
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// One desktop asks for the venue: the seconds until the last block, or -1.
double askSnapshot(const std::string& url, int instruments) {
  const auto start = std::chrono::steady_clock::now();
  natsConnection* connection = nullptr;
  if (natsConnection_ConnectTo(&connection, url.c_str()) != NATS_OK) return -1;
  char inbox[64];
  // The address of the connection makes the inbox unique among the desktops of this process, since
  // open connections never share one. A shared inbox would mix the replies, and the image counts
  // with them.
  std::snprintf(inbox, sizeof inbox, "_INBOX.snap.%p", static_cast<void*>(connection));
  natsSubscription* sub = nullptr;
  int images = 0;
  // Subscribes before the request goes out on the same connection; a reply that came earlier would
  // find no subscriber and be dropped.
  if (natsConnection_SubscribeSync(&sub, connection, inbox) == NATS_OK) {
    natsSubscription_SetPendingLimits(sub, 100000, 256 * 1024 * 1024);
    natsConnection_PublishRequestString(connection, "zor.snap.7", inbox, "");
    const auto deadline = start + roundLimit;
    while (std::chrono::steady_clock::now() < deadline) {
      natsMsg* msg = nullptr;
      if (natsSubscription_NextMsg(&msg, sub, 2000) != NATS_OK) break;
      const auto* data = reinterpret_cast<const unsigned char*>(natsMsg_GetData(msg));
      // Adds up the images announced in the block headers; the images themselves are not unpacked.
      // A message under 4 bytes has no count and adds nothing.
      if (natsMsg_GetDataLength(msg) >= 4) images += data[2] | data[3] << 8;
      const char* last = nullptr;
      // Only the presence of the header matters, not its value. It is looked up before the message
      // is destroyed and acted on after the block's images were counted, so the last block is
      // included.
      const bool end = natsMsgHeader_Get(msg, "Zor-Snap-Last", &last) == NATS_OK;
      natsMsg_Destroy(msg);
      if (end) break;
    }
    natsSubscription_Destroy(sub);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  natsConnection_Close(connection);
  natsConnection_Destroy(connection);
  // An exact match is required, so a partly filled venue gives -1. The load loop in
  // BM_ServedSnapshot relies on this to tell whether the bridge has everything.
  return images == instruments ? seconds : -1;
}

void BM_ServedSnapshot(benchmark::State& state) {
  const int desktops = static_cast<int>(state.range(0));
  constexpr int instruments = 16000;
  for (auto _ : state) {
    zor_test::NatsServerProcess nats;
    if (!nats.running()) {
      state.SkipWithError("nats-server did not start");
      return;
    }
    auto server = std::make_unique<FeedServer>();
    while (server->tcpPort() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    BridgeChild bridge({"--feed", "127.0.0.1:" + std::to_string(server->tcpPort()), "--nats", nats.url()});
    // The venue's instruments go through the feed until the bridge serves them all.
    const auto blocks = snapshotBlocks(instruments);
    const auto ready = std::chrono::steady_clock::now() + roundLimit;
    // Asks first and sends the 32 blocks only after an incomplete answer, so the loop ends with a
    // complete one or when the limit has passed. Blocks sent before the bridge had connected are
    // made up for by the next pass.
    while (askSnapshot(nats.url(), instruments) < 0 && std::chrono::steady_clock::now() < ready)
      for (const auto& block : blocks) server->broadcastMsg(block.data(), block.size(), 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the bridge has stored what it got
    std::vector<double> times(static_cast<std::size_t>(desktops), -1);
    // The timing starts after loading and the pause, so it covers only the desktops' requests.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int d = 0; d < desktops; ++d)
      threads.emplace_back(
          [&, d] { times[static_cast<std::size_t>(d)] = askSnapshot(nats.url(), instruments); });
    for (auto& thread : threads) thread.join();
    const double all = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<std::int64_t> ns;
    for (double t : times)
      if (t >= 0) ns.push_back(static_cast<std::int64_t>(t * 1e9));
    state.SetIterationTime(all);
    state.counters["desktops"] = desktops;
    state.counters["all_ms"] = all * 1e3;
    state.counters["p50_ms"] = percentileUs(ns, 0.50) / 1e3;
    state.counters["p99_ms"] = percentileUs(ns, 0.99) / 1e3;
    // Desktops without a complete snapshot left no entry in ns, so the difference is their number.
    state.counters["incomplete"] = static_cast<double>(desktops - static_cast<long>(ns.size()));
    state.counters["bridge_peak_MB"] = bridge.peakMemoryMB();
  }
}

}  // namespace

// Manual time makes the library use the value from SetIterationTime, which leaves starting the
// servers and loading the instruments out. One iteration each, because a round takes seconds and
// the library would otherwise choose the number of repeats itself.
BENCHMARK(BM_FanoutDirect)->Arg(50)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeNats)->Arg(50)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamSnapshot)->Arg(1)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServedSnapshot)->Arg(1)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// The two kinds of subscriber of the fan-out benchmark and what they measure.
//
// A message body is [u64 sequence][i64 send time, steady clock ns, on every
// latencyEvery-th message][padding]; the clock is read sparingly because the
// harness would otherwise spend more time in it than in the transports;
// sequence ~0 marks a warm-up probe that only tells the publisher the
// subscriber is listening. Each subscriber runs on its own thread until it
// has seen the last sequence number or its deadline passes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace fanout_bench {

inline constexpr std::uint64_t probe = ~std::uint64_t{0};
inline constexpr int latencyEvery = 32;     // every 32nd message carries a send time and is measured
inline constexpr int deadlineEvery = 1024;  // messages between looks at the clock for the deadline

std::int64_t nowNs();
std::string body(std::uint64_t sequence, std::size_t size);

struct Tally {
  std::atomic<int> ready{0};  // subscribers that have seen a probe
  std::atomic<std::uint64_t> delivered{0};
  std::atomic<std::int64_t> lastArrivalNs{0};
};

struct SubscriberResult {
  std::uint64_t received = 0;
  std::vector<std::int64_t> latenciesNs;
};

// Reads until the message with sequence last has arrived or deadline.
SubscriberResult fanoutSubscriber(const std::string& address, std::uint64_t last, Tally& tally,
                                  std::chrono::steady_clock::time_point deadline);
SubscriberResult zmqSubscriber(void* context, const std::string& endpoint, std::uint64_t last, Tally& tally,
                               std::chrono::steady_clock::time_point deadline);

}  // namespace fanout_bench

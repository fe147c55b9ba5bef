// zorbridge: carries a quote feed onto a NATS cluster for desktops past one
// machine (docs/scale.md). The feed is read on a thread of its own
// (FeedLink) and published as it comes (QuotePublisher); the main thread
// waits for the stop signals and, once a second, sends the heartbeat and
// stores again what failed to store, and writes a status line every
// --status-interval seconds.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "feed_link.h"
#include "options.h"
#include "quote_publisher.h"

namespace {

// One line on standard error: UTC time, program, text.
void logLine(const std::string& text) {
  static std::mutex lock;
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const long millis = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[40];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
  std::lock_guard<std::mutex> guard(lock);
  std::fprintf(stderr, "%s.%03ldZ zorbridge: %s\n", stamp, millis, text.c_str());
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  zor::bridge::Options options;
  if (std::optional<int> exit = zor::bridge::parseOptions(argc, argv, options)) return *exit;

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  logLine("starting: feed " + options.feed + ", NATS " + options.nats.urls);
  int code = 0;
  {
    zor::bridge::QuotePublisher publisher(logLine);
    const std::string problem = publisher.start(options.nats, static_cast<int>(options.replicas),
                                                static_cast<int>(options.connectSeconds));
    if (!problem.empty()) {
      logLine("stopping: " + problem);
      return 1;
    }
    std::atomic<unsigned long> messagesIn{0};
    zor::bridge::FeedLink feed(
        options.feed,
        [&](const unsigned char* bytes, std::size_t length) {
          ++messagesIn;
          publisher.publish(bytes, length);
        },
        [](bool up, const std::string& text) {
          logLine(up ? "feed connected: " + text : "feed lost: " + text);
        });
    std::thread reader([&feed] { feed.run(); });

    auto nextStatus = std::chrono::steady_clock::now() + std::chrono::seconds(options.statusSeconds);
    const timespec second{1, 0};
    std::string reason;
    for (;;) {
      siginfo_t info{};
      const int number = sigtimedwait(&stopSignals, &info, &second);
      if (number == SIGINT || number == SIGTERM) {
        reason = number == SIGTERM ? "SIGTERM" : "SIGINT";
        break;
      }
      publisher.tick();
      if (std::chrono::steady_clock::now() >= nextStatus) {
        nextStatus += std::chrono::seconds(options.statusSeconds);
        const auto stats = publisher.stats();
        logLine("status: messages in " + std::to_string(messagesIn.load()) + ", live out " +
                std::to_string(stats.messagesOut) + ", values out " + std::to_string(stats.valuesOut) +
                ", stored again " + std::to_string(stats.storeRetries) + ", venues " +
                std::to_string(stats.venues) + ", NATS " +
                (stats.server.empty() ? std::string("disconnected") : stats.server) + ", reconnects " +
                std::to_string(stats.reconnects) + ", snapshots served " +
                std::to_string(stats.snapshotsServed));
      }
    }
    feed.stop();
    reader.join();
    logLine("stopping: " + reason);
  }
  nats_Close();
  return code;
}

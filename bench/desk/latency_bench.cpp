// Update-to-pixel latency of the quote desktop. A FANOUT server in this
// program sends packed quote updates over loopback to the desktop's feed
// client at a fixed rate; four quote monitors (one venue each, 500
// securities) fill a headless 1920 x 1080 screen. For every update of a row
// on screen the time from its arrival at the client (the receive that brought
// it) to the moment the monitor drew the changed "last" cell with the new
// text is taken; an update overtaken by a newer one of the same row before
// its row was drawn counts until the newer text is drawn (what the user sees
// is at least as new). Reports p50, p99 and max, the process's CPU per 1,000
// updates (publisher and server included) and the window thread's, and the
// largest number of updates still waiting to be drawn (sampled every 100 ms)
// to show whether the event loop keeps up.
//
// Usage: desk_latency_bench [--rate=N] [--seconds=S]; without --rate it runs
// 1,000 and then 10,000 updates a second, 5 s each.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "links/quote_feed_client.h"
#include "links/quote_feed_message.h"
#include "views/quote_monitor.h"
#include "wire/quote_feed_codec.h"
#include "zor/fanout.h"
#include "zor/gui/ieventloop.h"
#include "zor/gui_testing.h"
#include "zor/packedkurs.h"

namespace {

constexpr long kSecurities = 500;
constexpr int kMonitors = 4;
constexpr long kFirstVenue = 2;
constexpr unsigned long kStopEvent = wmUser + 40;

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::vector<ExtKurs> stockList(long hapl) {
  std::vector<ExtKurs> list(kSecurities);
  for (long i = 0; i < kSecurities; ++i) {
    ExtKurs& record = list[static_cast<std::size_t>(i)];
    std::memset(&record, 0, sizeof record);
    record.kurs.hapl = static_cast<std::int32_t>(hapl);
    record.kurs.securityNumber = static_cast<std::int32_t>(1000 + i);
    record.kurs.auxValue = -1;
    for (int v = 0; v < kursValueCount; ++v) record.kurs.values[v] = 10.0f;
    record.stamm.securityNumber = record.kurs.securityNumber;
    std::snprintf(record.stamm.symbol, sizeof record.stamm.symbol, "S%ld", i);
    std::strcpy(record.stamm.name, "Name of the security");
  }
  return list;
}

// One update message (kind 21) with one packed quote.
std::string updateMessage(long hapl, long row, float last, float time) {
  Kurs kurs{};
  kurs.hapl = static_cast<std::int32_t>(hapl);
  kurs.securityNumber = static_cast<std::int32_t>(1000 + row - 1);
  kurs.auxValue = -1;
  for (int v = 0; v < kursValueCount; ++v) kurs.values[v] = -1.0f;
  kurs.values[kvLast] = last;
  kurs.values[kvTime] = time;
  const std::vector<unsigned char> message =
      zor::wire::quotefeed::encodeMessage(zor::wire::quotefeed::kindUpdate, 0, {PackedKurs(&kurs)});
  return std::string(message.begin(), message.end());
}

class FeedServer : public multiServer {
 public:
  FeedServer() : multiServer(("\\PIPE\\ZORDESKLAT" + std::to_string(getpid())).c_str(), 0) {}
  ~FeedServer() override { stopServers(); }
  void handleClient(void*) override {}
};

// Updates waiting to be drawn, per row on screen, and the latencies taken.
class Tracker : public QuoteStoreObserver {
 public:
  Tracker(QuoteStore& store, QuoteFeedClient& client) : m_store(store), m_client(client) {}

  void track(long hapl, long row) { m_rows[{hapl, row}]; }

  // Feed thread, right after the merge.
  void quoteChanged(long hapl, long row) override {
    auto found = m_rows.find({hapl, row});
    if (found == m_rows.end() || !m_measuring) return;
    IString text = m_store.text(hapl, row, kvLast);
    std::lock_guard<std::mutex> guard(m_mutex);
    found->second.push_back({text.str(), m_client.lastArrivalNs()});
    ++m_waiting;
    ++m_arrived;
  }
  void rowsChanged(long, long) override {}

  // Window thread, after a cell was drawn.
  void cellPainted(long hapl, long row, long column, const IString& text) {
    if (column != kvLast) return;
    std::int64_t now = nowNs();
    std::lock_guard<std::mutex> guard(m_mutex);
    auto found = m_rows.find({hapl, row});
    if (found == m_rows.end()) return;
    auto& pending = found->second;
    auto shown =
        std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.text == text.str(); });
    if (shown == pending.end()) return;
    for (auto p = pending.begin(); p != shown + 1; ++p) m_latenciesNs.push_back(now - p->arrivalNs);
    m_waiting -= static_cast<long>(shown - pending.begin() + 1);
    pending.erase(pending.begin(), shown + 1);
  }

  void setMeasuring(bool on) { m_measuring = on; }
  long waiting() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_waiting;
  }
  // Updates that reached the store while measuring.
  long arrived() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_arrived;
  }
  std::vector<std::int64_t> takeLatencies() {
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<std::int64_t> all;
    all.swap(m_latenciesNs);
    for (auto& row : m_rows) row.second.clear();
    m_waiting = 0;
    m_arrived = 0;
    return all;
  }

 private:
  struct Pending {
    std::string text;
    std::int64_t arrivalNs;
  };
  QuoteStore& m_store;
  QuoteFeedClient& m_client;
  std::atomic<bool> m_measuring{false};
  std::map<std::pair<long, long>, std::deque<Pending>> m_rows;  // keys fixed before the feed starts
  std::mutex m_mutex;
  std::vector<std::int64_t> m_latenciesNs;
  long m_waiting = 0;
  long m_arrived = 0;
};

// Quits the event loop on the stop event.
class StopHandler : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != kStopEvent) return false;
    zor::gui::quit();
    return true;
  }
};

struct Desk {
  QuoteStore store;
  QuoteFeedClient client{store};
  Tracker tracker{store, client};
  std::vector<std::unique_ptr<IFrameWindow>> frames;
  std::vector<std::unique_ptr<QuoteMonitor>> monitors;
  StopHandler stop;
};

double percentileMs(const std::vector<std::int64_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  return static_cast<double>(sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))]) /
         1e6;
}

// Sends rate updates a second for the given seconds to the rows on screen,
// in turn, each with a new last price; returns the number sent.
long publish(FeedServer& server, const std::vector<std::pair<long, long>>& rows, long rate, long seconds,
             std::vector<float>& lastOfRow) {
  const long total = rate * seconds;
  const auto start = std::chrono::steady_clock::now();
  long sent = 0;
  for (long tick = 0; sent < total; ++tick) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(tick));
    long due = std::min(total, rate * (tick + 1) / 1000);
    for (; sent < due; ++sent) {
      std::size_t index = static_cast<std::size_t>(sent) % rows.size();
      lastOfRow[index] += 0.01f;
      std::string message = updateMessage(rows[index].first, rows[index].second, lastOfRow[index],
                                          static_cast<float>(100000 + sent % 3600));
      server.broadcastMsg(message.data(), message.size(), 0);
    }
  }
  return sent;
}

void runRate(Desk& desk, FeedServer& server, const std::vector<std::pair<long, long>>& rows, long rate,
             long seconds) {
  std::vector<float> lastOfRow(rows.size(), 10.0f + static_cast<float>(rate) / 100.0f);
  desk.tracker.takeLatencies();
  desk.tracker.setMeasuring(true);
  std::atomic<long> sent{0};
  std::atomic<bool> done{false};
  long mostWaiting = 0;
  double processCpu = processCpuSeconds();
  double windowCpu = threadCpuSeconds();
  std::thread publisher([&] {
    sent = publish(server, rows, rate, seconds, lastOfRow);
    // Let the last updates arrive and be drawn (bounded), then end the loop.
    for (int i = 0; i < 200 && (desk.tracker.arrived() < sent || desk.tracker.waiting() > 0); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    done = true;
    desk.frames[0]->postEvent(kStopEvent);
  });
  std::thread sampler([&] {
    while (!done) {
      mostWaiting = std::max(mostWaiting, desk.tracker.waiting());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  zor::gui::run();
  publisher.join();
  sampler.join();
  windowCpu = threadCpuSeconds() - windowCpu;
  processCpu = processCpuSeconds() - processCpu;
  desk.tracker.setMeasuring(false);
  long leftWaiting = desk.tracker.waiting();
  std::vector<std::int64_t> latencies = desk.tracker.takeLatencies();
  std::sort(latencies.begin(), latencies.end());
  double thousands = static_cast<double>(sent.load()) / 1000.0;
  std::printf(
      "rate=%ld/s seconds=%ld sent=%ld measured=%zu p50=%.2fms p99=%.2fms max=%.2fms "
      "cpu_per_1000=%.1fms window_cpu_per_1000=%.1fms most_waiting=%ld left_waiting=%ld\n",
      rate, seconds, sent.load(), latencies.size(), percentileMs(latencies, 0.50),
      percentileMs(latencies, 0.99), latencies.empty() ? 0.0 : static_cast<double>(latencies.back()) / 1e6,
      processCpu * 1000.0 / thousands, windowCpu * 1000.0 / thousands, mostWaiting, leftWaiting);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> rates = {1000, 10000};
  long seconds = 5;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--help") {
      std::printf("usage: desk_latency_bench [--rate=N] [--seconds=S]\n");
      return 0;
    }
    if (option.rfind("--rate=", 0) == 0) {
      rates = {std::atol(option.c_str() + 7)};
    } else if (option.rfind("--seconds=", 0) == 0) {
      seconds = std::atol(option.c_str() + 10);
    } else {
      std::fprintf(stderr, "desk_latency_bench: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  for (long rate : rates)
    if (rate < 1 || rate > 100000 || seconds < 1 || seconds > 60) {
      std::fprintf(stderr, "desk_latency_bench: rate 1..100000 and seconds 1..60\n");
      return 2;
    }

  zor::gui::useHeadless(1920, 1080);
  Desk desk;
  desk.store.addObserver(
      &desk.tracker);  // before the monitors: told of a change before they post its repaint
  for (int m = 0; m < kMonitors; ++m) {
    long hapl = kFirstVenue + m;
    auto list = stockList(hapl);
    desk.store.loadStockList(hapl, list.data(), list.size());
    IPoint at((m % 2) * 960, (m / 2) * 540);
    desk.frames.push_back(std::make_unique<IFrameWindow>(static_cast<unsigned long>(m + 1), nullptr, nullptr,
                                                         IRectangle(at, ISize(960, 540)),
                                                         IFrameWindow::defaultStyle(), "Monitor"));
    desk.monitors.push_back(std::make_unique<QuoteMonitor>(10, desk.frames.back().get(), desk.store, hapl,
                                                           QuoteMonitor::defaultColumns()));
    desk.frames.back()->setClient(&desk.monitors.back()->table());
    desk.frames.back()->show();
    desk.monitors.back()->setCellPainted([&desk, hapl](long row, long column, const IString& text) {
      desk.tracker.cellPainted(hapl, row, column, text);
    });
  }
  desk.stop.handleEventsFor(desk.frames[0].get());
  zor::gui::processEvents(5000);
  std::vector<std::pair<long, long>> rows;
  for (int m = 0; m < kMonitors; ++m)
    for (long row = 1; row <= kSecurities; ++row)
      if (desk.monitors[static_cast<std::size_t>(m)]->table().isVisible(row)) {
        rows.push_back({kFirstVenue + m, row});
        desk.tracker.track(kFirstVenue + m, row);
      }
  if (rows.empty()) {
    std::fprintf(stderr, "desk_latency_bench: no rows on screen\n");
    return 1;
  }

  FeedServer server;
  for (int i = 0; i < 1000 && server.tcpPort() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (std::string why = desk.client.start("127.0.0.1:" + std::to_string(server.tcpPort())); !why.empty()) {
    std::fprintf(stderr, "desk_latency_bench: %s\n", why.c_str());
    return 1;
  }
  // Until the client hears the server: empty updates.
  const std::vector<unsigned char> empty =
      zor::wire::quotefeed::encodeMessage(zor::wire::quotefeed::kindUpdate, 0, {});
  for (int i = 0; i < 1000 && desk.client.messages() == 0; ++i) {
    server.broadcastMsg(empty.data(), empty.size(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (desk.client.messages() == 0) {
    std::fprintf(stderr, "desk_latency_bench: the feed client receives nothing\n");
    return 1;
  }
  std::printf("monitors=%d rows_on_screen=%zu screen=1920x1080\n", kMonitors, rows.size());
  for (long rate : rates) runRate(desk, server, rows, rate, seconds);
  desk.client.stop();
  desk.store.removeObserver(&desk.tracker);
  return 0;
}

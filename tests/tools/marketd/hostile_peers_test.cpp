// marketd against hostile peers on loopback: a listening port outlives
// descriptor exhaustion, a connect storm on the feed port neither stalls the
// live subscribers nor leaves threads behind, repeated diagnostics are
// rate-limited, and a pipe that cannot be made safely is not announced.
//
// The DISABLED_ tests take the figures of docs/performance.md (feed gap
// during a 5,000-connection storm, memory peak with 40 clients that never
// read); run them with --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "marketd_link.h"
#include "marketd_process.h"
#include "tests/support/loopback_client.h"
#include "tests/support/wait_for.h"
#include "zor/tesselprotocol.h"

using namespace marketd_test;
using zor_test::waitFor;

namespace {

using SteadyClock = std::chrono::steady_clock;

// marketd as a child with its standard error in a file, optionally with a
// descriptor limit and a runtime directory of its own.
class MarketdChild {
 public:
  struct Setup {
    std::vector<std::string> arguments;
    rlim_t descriptors = 0;        // 0: inherited
    std::string runtimeDirectory;  // empty: inherited
  };

  explicit MarketdChild(const Setup& setup) {
    char pattern[] = "/tmp/zor-marketd-err-XXXXXX";
    int err = mkstemp(pattern);
    m_errors = pattern;
    std::vector<std::string> words = {
        MarketdProcess::program(), "--port", "0", "--pipe",
        "\\PIPE\\MARKETD\\H" + std::to_string(getpid()) + "-" + std::to_string(m_count++)};
    words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (!setup.runtimeDirectory.empty()) setenv("XDG_RUNTIME_DIR", setup.runtimeDirectory.c_str(), 1);
    int out[2];
    if (pipe(out) != 0) return;
    rlimit limit{setup.descriptors, setup.descriptors};
    m_pid = fork();
    if (m_pid == 0) {  // only async-signal-safe calls until exec
      if (setup.descriptors > 0) setrlimit(RLIMIT_NOFILE, &limit);
      dup2(out[1], 1);
      dup2(err, 2);
      close(out[0]);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (!setup.runtimeDirectory.empty()) unsetenv("XDG_RUNTIME_DIR");
    close(out[1]);
    close(err);
    FILE* first = fdopen(out[0], "r");
    char line[512] = "";
    if (first != nullptr && std::fgets(line, sizeof line, first) != nullptr) m_firstLine = line;
    if (first != nullptr) std::fclose(first);
    std::sscanf(m_firstLine.c_str(),
                "marketd: control port %ld, data port %ld, request port %ld, feed port %ld", &control, &data,
                &request, &feed);
  }
  ~MarketdChild() {
    end();
    std::remove(m_errors.c_str());
  }
  // Kills the process (its links end) and waits for it.
  void end() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  bool alive() const { return m_pid > 0 && kill(m_pid, 0) == 0; }
  const std::string& firstLine() const { return m_firstLine; }
  std::string errors() const {
    std::ifstream in(m_errors);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Threads of the process now.
  int threads() const {
    int count = 0;
    DIR* tasks = opendir(("/proc/" + std::to_string(m_pid) + "/task").c_str());
    if (tasks == nullptr) return -1;
    while (dirent* entry = readdir(tasks))
      if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
  }
  // A line of /proc/<pid>/status in kB ("VmHWM", "VmRSS").
  long statusKilobytes(const std::string& field) const {
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
  }

  long control = 0, data = 0, request = 0, feed = 0;

 private:
  static inline int m_count = 0;
  pid_t m_pid = -1;
  std::string m_errors;
  std::string m_firstLine;
};

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A live subscriber of the quote feed that notes the longest gap between two
// update messages while it runs. Its end ends the server too: the link may
// not be closed while its thread reads, so the server closes it.
class FeedWatcher {
 public:
  explicit FeedWatcher(MarketdChild& server) : m_server(server) {
    m_open = m_link.open(server.feed) == 0;
    if (m_open) m_thread = std::thread([this] { watch(); });
  }
  ~FeedWatcher() {
    m_server.end();
    if (m_thread.joinable()) m_thread.join();
    m_link.close();
  }
  bool open() const { return m_open; }
  int updates() const { return m_updates.load(); }
  // Longest gap between updates since the last reset, in milliseconds.
  long longestGap() const { return m_longestGap.load(); }
  void resetGap() { m_longestGap = 0; }

 private:
  void watch() {
    SteadyClock::time_point last{};
    while (std::optional<Bytes> message = m_link.receive()) {
      if (message->size() < 2 || zor::tessel::readU16(message->data()) != 21) continue;
      SteadyClock::time_point now = SteadyClock::now();
      if (m_updates++ > 0) {
        long gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        if (gap > m_longestGap) m_longestGap = gap;
      }
      last = now;
    }
  }
  MarketdChild& m_server;
  RawLink m_link;
  bool m_open = false;
  std::atomic<int> m_updates{0};
  std::atomic<long> m_longestGap{0};
  std::thread m_thread;
};

// A busy market: trades every round of 100 ms.
MarketdChild::Setup busyMarket() { return {{"--at", "11:00", "--speed", "60", "--interval", "100"}, 0, ""}; }

// Connects and closes count times (bounded by the seconds); answers how many.
int connectStorm(long port, int count, int seconds) {
  auto deadline = SteadyClock::now() + std::chrono::seconds(seconds);
  int done = 0;
  for (; done < count && SteadyClock::now() < deadline; ++done) {
    int fd = zor_test::connectLoopback(port);
    if (fd >= 0) ::close(fd);
  }
  return done;
}

}  // namespace

TEST(MarketdHostilePeers, APortOutlivesDescriptorExhaustion) {
  MarketdChild server({frozen(), 64, ""});
  ASSERT_GT(server.control, 0) << server.firstLine() << server.errors();
  std::vector<int> links;
  for (int i = 0; i < 80; ++i) links.push_back(zor_test::connectLoopback(server.control));
  // The connections beyond the limit wait in the backlog while accept fails.
  ASSERT_TRUE(waitFor([&] { return server.errors().find("accept returned 24") != std::string::npos; }, 30))
      << server.errors();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (int fd : links) ::close(fd);

  RawLink late;
  bool answered = waitFor(
      [&] {
        if (late.open(server.control) != 0) return false;
        if (late.query("QUERY CLIENTDATA_PORT") == std::to_string(server.data)) return true;
        late.close();
        return false;
      },
      30);
  EXPECT_TRUE(answered) << server.errors();
  EXPECT_TRUE(server.alive());
  // The failing accepts are reported, not once per attempt.
  EXPECT_LE(occurrences(server.errors(), "accept returned 24; still listening\n"), 5u) << server.errors();
}

TEST(MarketdHostilePeers, AConnectStormNeitherStallsSubscribersNorLeavesThreads) {
  MarketdChild server(busyMarket());
  ASSERT_GT(server.feed, 0) << server.firstLine() << server.errors();
  FeedWatcher watcher(server);
  ASSERT_TRUE(watcher.open());
  ASSERT_TRUE(waitFor([&] { return watcher.updates() >= 3; }, 60));
  int baseline = server.threads();

  int storm = connectStorm(server.feed, 1000, 30);
  int updatesAfterStorm = watcher.updates();
  std::printf("[ figure ] connect storm of %d on the feed port: longest feed gap %ld ms\n", storm,
              watcher.longestGap());
  EXPECT_TRUE(waitFor([&] { return watcher.updates() >= updatesAfterStorm + 3; }, 30)) << "the feed stalled";
  // Every storm connection's thread ends once its peer has closed.
  EXPECT_TRUE(waitFor([&] { return server.threads() <= baseline + 2; }, 20))
      << server.threads() << " threads, " << baseline << " before the storm";
  // One line per closed link would be a thousand.
  EXPECT_LE(occurrences(server.errors(), "recv returned 0 bytes\n"), 10u);
  EXPECT_TRUE(server.alive());
}

// 4,096 links that never send a byte (the server's maximum of clients) do
// not lock sessions out: a new session is answered, because the link idle
// longest makes room for it (before, it was refused while they were held).
TEST(MarketdHostilePeers, IdleLinksDoNotLockOutANewSession) {
  MarketdChild server({frozen(), 0, ""});
  ASSERT_GT(server.control, 0) << server.firstLine() << server.errors();
  const int baseline = server.threads();
  std::vector<int> idle;
  for (int i = 0; i < 4096; ++i) {
    int fd = zor_test::connectLoopback(server.control);
    if (fd >= 0) idle.push_back(fd);
  }
  ASSERT_EQ(idle.size(), 4096u);
  EXPECT_TRUE(waitFor([&] { return server.threads() >= baseline + 2048; }, 30)) << server.threads();

  const auto start = SteadyClock::now();
  RawLink late;
  ASSERT_EQ(late.open(server.control), 0u);
  EXPECT_EQ(late.query("QUERY CLIENTDATA_PORT"), std::to_string(server.data)) << server.errors();
  RawLink data, request;
  ASSERT_EQ(data.open(server.data), 0u);
  EXPECT_EQ(data.identify(1), "0");
  ASSERT_EQ(request.open(server.request), 0u);
  EXPECT_EQ(request.identify(1), "0");
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  std::printf("[ figure ] 4,096 idle links held on the control port: a new session answered in %.3f s\n",
              seconds);
  EXPECT_NE(server.errors().find("idle longest was dropped for a new client"), std::string::npos)
      << server.errors();
  for (int fd : idle) ::close(fd);
  EXPECT_TRUE(server.alive());
}

// marketd serves everything it was asked to or nothing: a pipe it cannot
// create safely ends it before it announces anything.
TEST(MarketdHostilePeers, APipeThatCannotBeMadeSafelyEndsMarketdUnannounced) {
  char pattern[] = "/tmp/zor-runtime-XXXXXX";
  std::string runtime = mkdtemp(pattern);
  ASSERT_EQ(mkdir((runtime + "/zor-pipes").c_str(), 0700), 0);
  ASSERT_EQ(chmod((runtime + "/zor-pipes").c_str(), 0777), 0);  // as if someone else had made it
  {
    MarketdChild server({frozen(), 0, runtime});
    EXPECT_EQ(server.firstLine(), "") << server.errors();
    EXPECT_NE(server.errors().find("refusing the pipe directory"), std::string::npos) << server.errors();
    EXPECT_NE(server.errors().find("cannot serve pipe"), std::string::npos) << server.errors();
  }
  std::filesystem::remove_all(runtime);
}

// Figures: the longest gap a live subscriber sees while 5,000 connections
// come and go on the feed port.
TEST(MarketdHostilePeers, DISABLED_FigureFeedGapDuringAConnectStorm) {
  MarketdChild server(busyMarket());
  ASSERT_GT(server.feed, 0);
  FeedWatcher watcher(server);
  ASSERT_TRUE(waitFor([&] { return watcher.updates() >= 3; }, 60));
  long quiet = watcher.longestGap();
  watcher.resetGap();
  auto start = SteadyClock::now();
  int storm = connectStorm(server.feed, 5000, 120);
  auto seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  ASSERT_TRUE(waitFor([&] { return watcher.updates() > 0 && server.threads() < 40; }, 60));
  std::printf(
      "[ figure ] %d connect-and-close in %.1f s: longest feed gap %ld ms (%ld ms before), "
      "peak memory %ld kB\n",
      storm, seconds, watcher.longestGap(), quiet, server.statusKilobytes("VmHWM"));
}

// Figures: the memory peak of marketd while 40 sessions ask for stock lists
// and never read their data links.
TEST(MarketdHostilePeers, DISABLED_FigureMemoryWithFortyClientsThatNeverRead) {
  MarketdChild server({frozen(), 0, ""});
  ASSERT_GT(server.control, 0);
  long before = server.statusKilobytes("VmHWM");
  constexpr int sessions = 40;
  std::vector<RawLink> data(sessions), request(sessions);
  for (int i = 0; i < sessions; ++i) {
    ASSERT_EQ(data[i].open(server.data), 0u);
    ASSERT_EQ(data[i].identify(static_cast<short>(i + 1)), "0");
    ASSERT_EQ(request[i].open(server.request), 0u);
    ASSERT_EQ(request[i].identify(static_cast<short>(i + 1)), "0");
  }
  // Stock lists of 1,000 quotes of venue 2 (about 70 KB each); each session
  // asks 300 times: about 840 MB of replies nobody reads.
  constexpr int rounds = 300;
  auto start = SteadyClock::now();
  RawLink freshData, freshRequest;
  ASSERT_EQ(freshData.open(server.data), 0u);
  ASSERT_EQ(freshData.identify(99), "0");
  ASSERT_EQ(freshRequest.open(server.request), 0u);
  ASSERT_EQ(freshRequest.identify(99), "0");
  double answer = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < sessions; ++i)
      request[i].send(requestMessage(static_cast<std::uint32_t>(round), 6, "00002100000000000000000008"));
    if (round == rounds / 2) {  // a normal request of another session in the middle of it
      auto asked = SteadyClock::now();
      ASSERT_EQ(freshRequest.send(requestMessage(1, 6, "000020001000001@@@@@@@@@@2")), 0u);
      ASSERT_TRUE(freshData.receive());
      answer = std::chrono::duration<double>(SteadyClock::now() - asked).count();
    }
  }
  // Until the server has answered everything: its resident size stays put.
  long last = -1;
  auto deadline = SteadyClock::now() + std::chrono::seconds(180);
  for (int steady = 0; steady < 4 && SteadyClock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long now = server.statusKilobytes("VmRSS");
    steady = now == last ? steady + 1 : 0;
    last = now;
  }
  auto asked = SteadyClock::now();
  std::string errors = server.errors();
  std::printf(
      "[ figure ] 40 sessions never reading, 12,000 stock lists in %.1f s: peak memory %ld kB "
      "(%ld kB before), %zu links cut at the total limit, a normal request answered in %.3f s\n",
      std::chrono::duration<double>(asked - start).count(), server.statusKilobytes("VmHWM"), before,
      occurrences(errors, "total limit"), answer);
}

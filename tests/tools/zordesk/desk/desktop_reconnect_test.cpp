// The quote desktop when its server goes away, as a user meets it: the real
// program against a real marketd on loopback, headless, its report written
// every second. marketd is killed (the loss shows in the status bar and the
// monitors within 2 s), started again on the same ports with the same seed
// at a later market time (live again within 5 s, and every quote shown then
// equals the server's), then stopped without closing its links (the feed's
// silence marks the monitors stale) and continued (live again). A server
// that accepts but never answers: the request ends with the time-out error
// and the desktop still ends at once.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "marketd_process.h"
#include "server_quotes.h"
#include "zor/cp850.h"
#include "zor/packedkurs.h"
#include "zor/quoteclasses.h"
#include "zor/recordfunctions.h"
#include "zor/tesselclient.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Report {
  std::vector<std::string> titles;
  std::map<std::string, std::string> links;   // key -> the rest of its line
  std::map<std::string, std::string> quotes;  // "hapl security/expiry/strike" -> "last <text> time <text>"
  std::string status;
  bool feedLive() const { return links.count("feed") && links.at("feed").rfind("connected", 0) == 0; }
  bool monitorsStale() const {
    int stale = 0, monitors = 0;
    for (const std::string& title : titles) {
      if (title.find("Kurse ") == std::string::npos) continue;
      ++monitors;
      if (title.find("(veraltet)") != std::string::npos) ++stale;
    }
    return monitors > 0 && stale == monitors;
  }
  bool monitorsLive() const { return titles.size() > 0 && status.size() > 0 && !monitorsStaleAny(); }
  bool monitorsStaleAny() const {
    for (const std::string& title : titles)
      if (title.find("(veraltet)") != std::string::npos) return true;
    return false;
  }
};

Report readReport(const fs::path& path) {
  Report report;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("window ", 0) == 0) {
      auto open = line.find('"'), close = line.find('"', open + 1);
      if (open != std::string::npos && close != std::string::npos)
        report.titles.push_back(line.substr(open + 1, close - open - 1));
    } else if (line.rfind("link ", 0) == 0) {
      auto space = line.find(' ', 5);
      report.links[line.substr(5, space - 5)] = line.substr(space + 1);
    } else if (line.rfind("status ", 0) == 0) {
      report.status = line.substr(7);
    } else if (line.rfind("quote ", 0) == 0) {
      std::size_t last = line.find(" last ");
      if (last != std::string::npos) report.quotes[line.substr(6, last - 6)] = line.substr(last + 1);
    }
  }
  return report;
}

// Polls the report until the condition holds or the time is up; answers the
// seconds it took (or a negative number).
double awaitReport(const fs::path& path, double seconds,
                   const std::function<bool(const Report&)>& condition) {
  const auto start = Clock::now();
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    if (condition(readReport(path))) return std::chrono::duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

// The desktop as a child process, headless, in dir.
class Desk {
 public:
  Desk(const fs::path& dir, std::vector<std::string> arguments) {
    std::vector<std::string> words = {ZORDESK_PROGRAM, "--headless",
                                      "--settings",    (dir / "settings").string(),
                                      "--report",      (dir / "report.txt").string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = {"LSAN_OPTIONS=suppressions=" +
                                          std::string(ZORDESK_LSAN_SUPPRESSIONS)};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("DISPLAY=", 0) != 0 && std::string(*e).rfind("LSAN_OPTIONS=", 0) != 0)
        variables.push_back(*e);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "desk.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Desk() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  pid_t pid() const { return m_pid; }
  // Waits for the end; its exit status, or -1 when it had not ended in time.
  int wait(double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (Clock::now() < deadline) {
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t m_pid = -1;
};

fs::path freshDirectory(const char* name) {
  fs::path dir = fs::current_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<std::string> samePorts(const MarketdProcess& server) {
  return {"--port",         std::to_string(server.controlPort()),
          "--data-port",    std::to_string(server.dataPort()),
          "--request-port", std::to_string(server.requestPort()),
          "--feed-port",    std::to_string(server.feedPort())};
}

}  // namespace

TEST(QuoteDesktopReconnect, ShowsTheLossReconnectsAndShowsTheServersQuotesAgain) {
  fs::path dir = freshDirectory("zordesk_reconnect");
  const fs::path report = dir / "report.txt";
  // Six market seconds a second; the German session closes at 17:30, so the
  // second server's market holds still a few seconds after its start.
  auto first = std::make_unique<MarketdProcess>(
      std::vector<std::string>{"--seed", "5", "--at", "17:28:40", "--speed", "6", "--interval", "200"});
  ASSERT_TRUE(first->running());
  const std::vector<std::string> ports = samePorts(*first);
  const std::string host = first->host();
  // The desktop outlives every wait below (it is killed at the end), so a slow
  // machine cannot end it before the last check.
  Desk desk(dir, {"--marketd", host, "--feed", "127.0.0.1:" + std::to_string(first->feedPort()), "--seconds",
                  "300"});
  ASSERT_GE(awaitReport(report, 20, [](const Report& r) { return r.feedLive() && r.quotes.size() == 40; }), 0)
      << "quotes never flowed";

  ASSERT_TRUE(first->signal(SIGKILL));
  double shown = awaitReport(report, 10, [](const Report& r) {
    return !r.feedLive() && r.monitorsStale() && r.status.find("getrennt seit") != std::string::npos;
  });
  EXPECT_GE(shown, 0) << "the loss was never shown";
  EXPECT_LE(shown, 2.0) << "the loss took too long to show";
  std::printf("loss shown after %.2f s\n", shown);
  first->stop();

  std::vector<std::string> arguments = {"--seed",  "5", "--at",       "17:29:40",
                                        "--speed", "6", "--interval", "200"};
  arguments.insert(arguments.end(), ports.begin(), ports.end());
  MarketdProcess second(arguments);
  ASSERT_TRUE(second.running());
  ASSERT_EQ(second.feedPort(), std::stoi(ports[7]));
  double live = awaitReport(report, 30, [](const Report& r) { return r.feedLive() && r.monitorsLive(); });
  EXPECT_GE(live, 0) << "never live again";
  EXPECT_LE(live, 5.0) << "live again too late";
  std::printf("live again %.2f s after the restart\n", live);

  // The market closes at 17:30 (about 3 s in); a few seconds later every quote
  // shown must be the server's last.
  std::this_thread::sleep_for(std::chrono::seconds(6));
  std::map<std::string, std::string> truth = serverQuotes(host, 2, 20);
  std::map<std::string, std::string> truth12 = serverQuotes(host, 12, 20);
  truth.insert(truth12.begin(), truth12.end());
  ASSERT_EQ(truth.size(), 40u);
  ASSERT_GE(awaitReport(report, 3, [&](const Report& r) { return r.quotes == truth; }), 0) << [&] {
    std::ostringstream differences;
    for (const auto& [key, shownQuote] : readReport(report).quotes)
      if (truth[key] != shownQuote)
        differences << key << ": shown " << shownQuote << ", server " << truth[key] << "\n";
    return differences.str();
  }();

  // Stopped, not killed: the links stay open and fall silent.
  ASSERT_TRUE(second.signal(SIGSTOP));
  double stale = awaitReport(report, 15, [](const Report& r) { return r.monitorsStale(); });
  EXPECT_GE(stale, 0) << "a silent feed was never marked";
  EXPECT_LE(stale, 5.0) << "later than the silence limit (3 s) and a report";
  std::printf("stale %.2f s after SIGSTOP\n", stale);
  ASSERT_TRUE(second.signal(SIGCONT));
  double again = awaitReport(report, 40, [](const Report& r) { return r.feedLive() && r.monitorsLive(); });
  EXPECT_GE(again, 0) << "never live again after SIGCONT";
  std::printf("live again %.2f s after SIGCONT\n", again);
}

// A server that accepts and never answers: the session's connect ends with
// the time-out, and closing the desktop does not wait for a request in flight.
TEST(QuoteDesktopReconnect, ASilentServerTimesOutAndTheDesktopStillEndsAtOnce) {
  fs::path dir = freshDirectory("zordesk_silent_server");
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 16), 0);  // the kernel accepts; nobody answers
  socklen_t size = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  const std::string host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  // Time-out 2 s: the first connect ends with it, the second is in flight
  // when the desktop ends after 4 s.
  const auto start = Clock::now();
  Desk desk(dir, {"--marketd", host, "--timeout", "2", "--seconds", "4"});
  const int status = desk.wait(30);
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(listener);
  ASSERT_EQ(status, 0) << "ended badly or not in time";
  EXPECT_LT(took, 4.0 + 1.0 + 1.5) << "the end waited for the request (1.5 s allowed for starting)";
  std::printf("a 4 s run against a silent server took %.2f s\n", took);
  Report report = readReport(dir / "report.txt");
  ASSERT_TRUE(report.links.count("session"));
  EXPECT_NE(report.links["session"].find("Zeitüberschreitung (640)"), std::string::npos)
      << report.links["session"];
}

namespace {

// A quote feed that sends valid updates for instruments no stock list holds,
// of a venue the desktop shows (2) and of one it does not (99), each
// instrument once: what the desktop keeps must stay bounded.
class UnknownInstrumentFeed {
 public:
  UnknownInstrumentFeed() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 4);
    socklen_t size = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
  }
  ~UnknownInstrumentFeed() {
    if (m_peer >= 0) ::close(m_peer);
    ::close(m_listener);
  }
  long port() const { return m_port; }
  // Accepts the desktop's subscription and sends about bytes of updates
  // (within seconds); the bytes sent.
  std::size_t run(std::size_t bytes, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    pollfd waitFor{m_listener, POLLIN, 0};
    if (::poll(&waitFor, 1, static_cast<int>(seconds * 1000)) <= 0) return 0;
    m_peer = ::accept(m_listener, nullptr, nullptr);
    timeval limit{5, 0};
    setsockopt(m_peer, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::size_t sent = 0;
    std::int32_t next = 1000000;
    while (sent < bytes && Clock::now() < deadline) {
      std::vector<unsigned char> message = batch(next, 1000);
      next += 1000;
      if (!sendAll(message)) break;
      sent += message.size();
      m_updates += 1000;
    }
    return sent;
  }
  long updates() const { return m_updates; }

 private:
  static std::vector<unsigned char> batch(std::int32_t first, int count) {
    std::vector<unsigned char> body(8, 0);
    body[0] = 21;  // an update round
    body[2] = static_cast<unsigned char>(count);
    body[3] = static_cast<unsigned char>(count >> 8);
    for (int i = 0; i < count; ++i) {
      Kurs update{};
      update.hapl = i % 2 ? 2 : 99;
      update.securityNumber = first + i;
      update.auxValue = -1;
      for (int v = 0; v < kursValueCount; ++v) update.values[v] = -1.0f;  // packed: no references to fields
      update.values[kvLast] = 10.0f;
      update.values[kvTime] = 120000.0f;
      update.month = 1;
      update.day = 2;
      PackedKurs packed(&update);
      const auto* image = reinterpret_cast<const unsigned char*>(packed.packedData());
      body.insert(body.end(), image, image + packed.packedLength());
    }
    std::vector<unsigned char> frame(4);
    for (int i = 0; i < 4; ++i)
      frame[static_cast<std::size_t>(i)] = static_cast<unsigned char>(body.size() >> (8 * i));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
  }
  bool sendAll(const std::vector<unsigned char>& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      ssize_t n = ::send(m_peer, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return true;
  }
  int m_listener = -1;
  int m_peer = -1;
  long m_port = 0;
  long m_updates = 0;
};

long peakKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// "held <n> dropped <n>" of the report, or an empty text.
std::string heldLine(const fs::path& report) {
  std::ifstream in(report);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("held ", 0) == 0) return line;
  return {};
}

void feedUnknownInstruments(std::size_t bytes, double seconds) {
  fs::path dir = freshDirectory("zordesk_unknown_instruments");
  MarketdProcess server({"--seed", "7", "--at", "11:00:00", "--speed", "0"});
  ASSERT_TRUE(server.running());
  UnknownInstrumentFeed feed;
  Desk desk(dir, {"--marketd", server.host(), "--feed", "127.0.0.1:" + std::to_string(feed.port()),
                  "--seconds", "300"});
  const std::size_t sent = feed.run(bytes, seconds);
  ASSERT_GT(sent, bytes / 2) << "the desktop did not take the feed";
  std::string held;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  long heldCount = -1, dropped = -1;
  while (Clock::now() < deadline) {  // the report is written every second
    held = heldLine(dir / "report.txt");
    if (std::sscanf(held.c_str(), "held %ld dropped %ld", &heldCount, &dropped) == 2 &&
        heldCount + dropped >= feed.updates())
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const long peak = peakKilobytes(desk.pid());
  std::printf("[ figure ] zordesk under %zu MB of updates for unknown instruments: peak memory %ld MB, %s\n",
              sent >> 20, peak >> 10, held.c_str());
  EXPECT_EQ(heldCount, 20000) << held;  // venue 2 at its bound; venue 99 is not shown
  EXPECT_GT(dropped, 0) << held;
}

}  // namespace

// Updates for instruments no stock list holds cost bounded memory: at most
// 20,000 held for a venue shown, none for a venue not shown.
TEST(QuoteDesktopHostileFeed, UpdatesOfUnknownInstrumentsStayBounded) {
  feedUnknownInstruments(64u << 20, 60);
}

// The figure of docs/performance.md: 1 GB of such a feed.
TEST(QuoteDesktopHostileFeed, DISABLED_FigurePeakMemoryUnderAGigabyteOfUnknownInstruments) {
  feedUnknownInstruments(1u << 30, 600);
}

// marketd as a service: every signal an operator or a service manager sends
// ends it cleanly (exit 0, no pipe socket left behind) but SIGHUP, which it
// ignores; "marketd --status" shows the clients of each port, the queues,
// the rates and the clients cut.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "marketd_link.h"
#include "marketd_process.h"
#include "zor/tesselprotocol.h"

using namespace marketd_test;

namespace {

// A private runtime folder for the pipe sockets of the marketd children.
class RuntimeFolder {
 public:
  // mkdtemp replaces the X characters in place, so the path must be a writable array. Child
  // processes inherit the variable when they start, so build this object before any MarketdProcess
  // that should use the folder.
  RuntimeFolder() {
    char path[] = "/tmp/marketd-service-XXXXXX";
    m_path = ::mkdtemp(path) != nullptr ? path : "";
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    m_saved = old != nullptr ? old : "";
    ::setenv("XDG_RUNTIME_DIR", m_path.c_str(), 1);
  }
  // Puts the old value back and removes the folder with its contents. A variable that was set but
  // empty comes back as unset, since both are saved as "".
  ~RuntimeFolder() {
    if (m_saved.empty())
      ::unsetenv("XDG_RUNTIME_DIR");
    else
      ::setenv("XDG_RUNTIME_DIR", m_saved.c_str(), 1);
    std::system(("rm -rf '" + m_path + "'").c_str());
  }
  // The pipe sockets in the folder now.
  int sockets() const {
    // A folder that does not exist counts as no sockets.
    int count = 0;
    if (DIR* folder = ::opendir((m_path + "/zor-pipes").c_str())) {
      while (dirent* entry = ::readdir(folder)) count += std::string(entry->d_name).ends_with(".pipe");
      ::closedir(folder);
    }
    return count;
  }

 private:
  std::string m_path;
  std::string m_saved;
};

// The exit code stays -1 if the program could not be run or did not end by itself, which differs
// from its own codes 0 and 1.
struct ProgramRun {
  int exitCode = -1;
  std::string out;
};

// Runs the program a second time as a client of the server's control port. Error output is joined
// to standard output, so that messages of a failed run are in the result too.
ProgramRun statusOf(const MarketdProcess& server) {
  std::string command = std::string("'") + MarketdProcess::program() + "' --status --port " +
                        std::to_string(server.controlPort()) + " 2>&1";
  ProgramRun run;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return run;
}

// The value of key in the status line that starts with prefix ("" if none).
std::string field(const std::string& report, const std::string& prefix, const std::string& key) {
  // Finds the first occurrence anywhere in the report, so a prefix should end in a blank: "server
  // name=feed " does not match the line of feed-pipe.
  std::size_t line = report.find(prefix);
  if (line == std::string::npos) return "";
  std::size_t end = report.find('\n', line);
  // The blank in front and the equals sign behind make the key match as a whole: "clients" does
  // not match inside "refused-max-clients=".
  std::size_t at = report.find(" " + key + "=", line);
  // A match beyond the end of the line belongs to a later one and counts as none.
  if (at == std::string::npos || at > end) return "";
  // Skips the key, the blank in front of it and the equals sign; the value then runs to the next
  // blank or line end.
  at += key.size() + 2;
  return report.substr(at, report.find_first_of(" \n", at) - at);
}

}  // namespace

TEST(MarketdService, EverySignalEndsItCleanlyButHangUpIsIgnored) {
  // Declared before the servers, so the variable is set when they start and the folder outlives
  // them.
  RuntimeFolder runtime;
  for (int number : {SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2}) {
    SCOPED_TRACE(sigabbrev_np(number));
    MarketdProcess server(frozen());
    ASSERT_TRUE(server.running());
    EXPECT_EQ(runtime.sockets(), 1);
    if (number == SIGTERM) {  // a hang-up first: it lives on and still serves
      ASSERT_TRUE(server.signal(SIGHUP));
      // Signals take effect asynchronously; the pause gives a server that would die of the hang-up
      // time to do so before it is checked.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_TRUE(server.alive());
      EXPECT_EQ(statusOf(server).exitCode, 0);
    }
    // The result is a wait status, not an exit code. WIFEXITED separates a server that handled the
    // signal and returned from one that the signal killed.
    int status = server.stop(number);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(runtime.sockets(), 0) << "the pipe socket is left behind";
  }
}

TEST(MarketdService, StatusShowsClientsPerPortRatesAndCuts) {
  MarketdProcess server(frozen());
  ASSERT_TRUE(server.running());
  Session session;
  ASSERT_TRUE(session.open(server, 4));
  // The venue is padded to five places with blanks here, where countText uses zeros.
  const std::string stockCountOfVenue2 = "    20001000001@@@@@@@@@@2";
  for (std::uint32_t i = 0; i < 3; ++i)
    ASSERT_TRUE(session.ask(i, zor::tessel::typeStocks, stockCountOfVenue2));

  // Runs while the session is still open, so its two links show up as one client on each port.
  // Only the three stock requests count as requests below, not the identifications.
  ProgramRun run = statusOf(server);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string& report = run.out;
  EXPECT_EQ(report.rfind("marketd version=", 0), 0u) << report;
  EXPECT_EQ(field(report, "server name=data ", "clients"), "1") << report;
  EXPECT_EQ(field(report, "server name=request ", "clients"), "1") << report;
  EXPECT_EQ(field(report, "server name=data ", "address"), std::to_string(server.dataPort())) << report;
  EXPECT_EQ(field(report, "server name=feed ", "address"), std::to_string(server.feedPort())) << report;
  EXPECT_EQ(field(report, "server name=feed-pipe ", "address"), server.pipeName()) << report;
  for (const char* cut : {"cut-queue-limit", "cut-total-limit", "cut-frame-time", "refused-max-clients"})
    EXPECT_EQ(field(report, "server name=feed ", cut), "0") << cut;
  // All three replies have been received by now, so nothing may be waiting on the data port.
  EXPECT_EQ(field(report, "server name=data ", "queued-bytes"), "0") << report;
  EXPECT_EQ(field(report, "rate ", "requests"), "3") << report;
  EXPECT_FALSE(field(report, "rate ", "feed-messages-per-second").empty()) << report;
}

TEST(MarketdService, StatusOfNoServerSaysSoAndFails) {
  // Starting a server and stopping it again yields a control port on which it no longer answers,
  // while the object still knows the number.
  MarketdProcess server(frozen());
  ASSERT_TRUE(server.running());
  server.stop();
  ProgramRun run = statusOf(server);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("no status from 127.0.0.1:" + std::to_string(server.controlPort())),
            std::string::npos)
      << run.out;
}

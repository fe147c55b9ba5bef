// marketd refuses to run half-served: a port or pipe it cannot serve ends it
// with the port (or pipe), the reason and exit code 1, before it announces
// anything on standard output.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "marketd_process.h"

namespace {

// A port on 127.0.0.1 that this test keeps listening, so it is taken.
class BusyPort {
 public:
  // The zeroed address leaves the port at 0, so bind takes a free port chosen by the kernel and
  // getsockname reads back which one. If any step fails m_port stays 0, so a test must check
  // port() before it relies on the port being taken.
  BusyPort() {
    // Close-on-exec keeps the listening socket from being inherited by the marketd that runMarketd
    // starts, so this process alone holds the port.
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(m_socket, 1) == 0 &&
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      m_port = ntohs(address.sin_port);
  }
  // The port is free again from here on, so the object must outlive every run that should find it
  // taken.
  ~BusyPort() { ::close(m_socket); }
  long port() const { return m_port; }

 private:
  int m_socket = -1;
  long m_port = 0;
};

// An exitCode of -1 means that the command did not exit normally.
struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs marketd through the shell and returns only when it has ended, with both its output streams
// read back from files. It suits starts that are expected to fail: a marketd that began to serve
// would keep the call waiting.
Outcome runMarketd(const std::vector<std::string>& arguments) {
  // The process id keeps test processes that run side by side apart. Runs within one process
  // follow each other and can share the names, because the files are removed after each run.
  const std::string base = ::testing::TempDir() + "marketd-startup-" + std::to_string(::getpid());
  std::string command = std::string("'") + MarketdProcess::program() + "'";
  // Single quotes keep the shell from interpreting the backslashes of a pipe name. An argument
  // must therefore not contain a single quote itself.
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  command += " >'" + base + ".out' 2>'" + base + ".err' </dev/null";
  Outcome run;
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = slurp(base + ".out");
  run.err = slurp(base + ".err");
  std::remove((base + ".out").c_str());
  std::remove((base + ".err").c_str());
  return run;
}

// Tests running at the same time in other processes get other pipe names, so only the port can be
// the reason for a refusal.
std::string uniquePipe() { return "\\PIPE\\MARKETD\\STARTUP" + std::to_string(::getpid()); }

}  // namespace

TEST(MarketdStartup, EndsWithThePortAndTheReasonWhenAPortIsTaken) {
  BusyPort busy;
  ASSERT_GT(busy.port(), 0);
  const std::string taken = std::to_string(busy.port());
  struct Case {
    std::vector<std::string> options;
    std::string named;
  };
  // Each case gives the taken port to one listener only, so the message has to name that very
  // listener.
  const Case cases[] = {
      {{"--port", taken, "--data-port", "0", "--request-port", "0", "--feed-port", "0"},
       "control port " + taken},
      {{"--port", "0", "--data-port", taken}, "data port " + taken},
      {{"--port", "0", "--request-port", taken}, "request port " + taken},
      {{"--port", "0", "--feed-port", taken}, "feed port " + taken},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--pipe", uniquePipe(), "--seed", "3"});
    Outcome run = runMarketd(arguments);
    EXPECT_EQ(run.exitCode, 1) << c.named << "\n" << run.err;
    EXPECT_NE(run.err.find("marketd: cannot listen on 127.0.0.1 " + c.named + ": Address already in use"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("control port"), std::string::npos) << "announced: " << run.out;
  }
}

TEST(MarketdStartup, EndsWhenAnotherServerHasThePipe) {
  MarketdProcess first({"--seed", "3"});
  ASSERT_TRUE(first.running());
  // Port 0 avoids a clash on the control port, and the first server has to stay alive during this
  // call because it holds the pipe.
  Outcome second = runMarketd({"--port", "0", "--pipe", first.pipeName(), "--seed", "3"});
  EXPECT_EQ(second.exitCode, 1) << second.err;
  EXPECT_NE(second.err.find("cannot serve pipe " + first.pipeName() + ": Address already in use"),
            std::string::npos)
      << second.err;
  EXPECT_EQ(second.out.find("control port"), std::string::npos) << second.out;
}

// RxZorLastError, RxZorSetTimeout and interruption, run by the real
// interpreter: a refused connect, a server that accepts and never answers,
// a request that is never answered, and SIGINT/SIGTERM during a call.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "fake_server.h"
#include "regina_runner.h"
#include "tests/support/silent_listener.h"

using namespace rexx_test;
using namespace std::chrono_literals;

namespace {

using zor_test::SilentListener;

}  // namespace

TEST(RexxLastError, AfterARefusedConnectATimeOutAndAnUnansweredRequest) {
  std::string reason = reginaUnavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  SilentListener refusing;
  std::string refusedHost = refusing.host();
  refusing.close();
  SilentListener silent;
  FakeMarketServer unanswering;  // connects, then leaves every request unanswered

  ScriptRun run = runRexx(scriptsDirectory(), "lasterror.rexx",
                          refusedHost + " " + silent.host() + " " + unanswering.host());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.values.at("version"), ZOR_VERSION);
  EXPECT_EQ(run.values.at("none"), "0");
  EXPECT_EQ(run.values.at("refused"), "-1 111 connection refused");
  EXPECT_EQ(run.values.at("silent"), "-1 640 TIMEOUT");
  EXPECT_LT(std::stod(run.values.at("silentSeconds")), 2.0);
  EXPECT_EQ(run.values.at("connected"), "1 0");
  EXPECT_EQ(run.values.at("setTimeout"), "10");
  EXPECT_EQ(run.values.at("request"), "-1 640 TIMEOUT 0");  // a failed request leaves no stale count
  EXPECT_LT(std::stod(run.values.at("requestSeconds")), 2.0);
  EXPECT_EQ(run.values.at("again"), "0 640 TIMEOUT");  // the session closed at the time-out
  EXPECT_EQ(run.values.at("badTimeout"), "error 40");
}

// A venue of 12,345 quotes from a server whose stock list requests carry at
// most 9,999: the stem gets every quote asked for (fetched in pages), never
// more than asked, even when the server sends its whole venue to every
// request; trade times that are no time of day are passed over.
TEST(RexxHostileServer, ListsArePagedAndHoldOnlyWhatWasAskedFor) {
  std::string reason = reginaUnavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  constexpr long venueSize = 12345;
  FakeMarketServer server;
  server.setScript([](const zor::tessel::Header& h, const std::string& text) {
    Bytes payload;
    if (text.size() >= 26 && text[25] == '2') {  // the stock count
      payload = {static_cast<unsigned char>(venueSize & 0xff), static_cast<unsigned char>(venueSize >> 8)};
    } else if (text.size() >= 26) {
      const long count = std::stol(text.substr(5, 4));
      const long from = std::stol(text.substr(9, 6));
      const bool flood = count == 5;  // the whole venue, whatever was asked
      std::vector<TKR> records;
      for (long number = std::max(from, 1L); number <= venueSize; ++number) {
        if (!flood && static_cast<long>(records.size()) == count) break;
        TKR record;
        std::memset(&record, 0, sizeof record);
        record.hapl = 2;
        record.securityNumber = static_cast<std::int32_t>(number);
        record.values[kvTime] = number % 2 ? 3.0e38f : 101500.0f;  // every other one: no time of day
        records.push_back(record);
      }
      payload.resize(6 + records.size() * sizeof(TKR));
      zor::tessel::writeU16(payload.data(), static_cast<std::uint16_t>(records.size() & 0xffff));
      std::memcpy(payload.data() + 6, records.data(), records.size() * sizeof(TKR));
      if (records.size() > 0xffff) payload.resize(6);
    }
    return std::vector<Bytes>{replyMessage(h.transaction, h.type, payload)};
  });
  ScriptRun run = runRexx(scriptsDirectory(), "hostile.rexx", server.host());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.values.at("five"), "0 5 5 LIT") << run.output;
  EXPECT_NE(run.output.find("RxZorRequestStocks: the server sent 12340 quotes more than the 5 asked for"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.values.at("paged"), "0 12345 1 9999 10000 12345");
  EXPECT_EQ(run.values.at("tenThousand"), "0 10000 10000");
  EXPECT_EQ(run.values.at("whole"), "0 12345 12345");
  EXPECT_EQ(run.values.at("new"), "0 6172");
}

TEST(RexxInterrupt, ASignalDuringACallEndsItAndRaisesHalt) {
  std::string reason = reginaUnavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  for (int signal : {SIGINT, SIGTERM}) {
    FakeMarketServer unanswering;
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(output[1], 1);
      dup2(output[1], 2);
      ::close(output[0]);
      if (chdir(scriptsDirectory()) != 0) _exit(127);
      setenv("LD_LIBRARY_PATH", ZOR_REXX_LIBRARY_DIR_FOR_TESTS, 1);
#ifdef ZOR_ASAN_RUNTIME_FOR_TESTS  // as runRexx does (regina_runner.h)
      setenv("LD_PRELOAD", ZOR_ASAN_RUNTIME_FOR_TESTS, 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
#endif
      execl(ZOR_REGINA_FOR_TESTS, "regina", "./interrupt.rexx", unanswering.host().c_str(), nullptr);
      _exit(127);
    }
    ::close(output[1]);
    // Wait until the script is inside the call, then interrupt it.
    std::string text;
    char buffer[512];
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (text.find("waiting") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      ssize_t got = read(output[0], buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
    std::this_thread::sleep_for(300ms);  // the request is on its way
    auto sent = std::chrono::steady_clock::now();
    kill(child, signal);
    ssize_t got;
    while ((got = read(output[0], buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(got));
    int status = 0;
    waitpid(child, &status, 0);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    ::close(output[0]);
    SCOPED_TRACE(text);
    EXPECT_LT(took, 1.0) << "signal " << signal;
    EXPECT_EQ(text.find("returned="), std::string::npos);
    if (text.find("halted=") != std::string::npos) {
      // The interpreter turned the signal into HALT: the call ended interrupted.
      EXPECT_NE(text.find("halted=95 INTERRUPTED"), std::string::npos);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
      // No handler of the interpreter's for this signal: its default action.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    }
  }
}

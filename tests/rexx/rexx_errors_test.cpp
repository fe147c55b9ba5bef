// Incorrect calls raise REXX error 40 and set no variables; ZORLOADFUNCS
// twice, ZORDROPFUNCS registered by it, and a call after the drop (error 43).
#include <gtest/gtest.h>

#include "marketd_process.h"
#include "regina_runner.h"

using namespace rexx_test;

// Runs two scripts and checks the text they print about wrong calls and about loading and dropping
// the package. The first needs a running marketd and compares an ordered list of result lines. The
// second starts no server and reads key=value results.
TEST(RexxErrors, IncorrectCallsRaiseError40AndSetNothing) {
  std::string reason = reginaUnavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  MarketdProcess server({"--seed", "7", "--at", "17:45:00", "--speed", "0"});
  ASSERT_TRUE(server.running());
  ScriptRun run = runRexx(scriptsDirectory(), "errors.rexx", server.host());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The order is that of the script's calls. Malformed calls show error 40, while well-formed ones
  // that fail show a return code: connecting to port 1 gives -1, priority 9 gives 307.
  const char* const expected[] = {
      "RxZorConnect('x') -> error 40",
      "RxZorConnect('127.0.0.1:1', 1) -> -1",
      "RxZorDisconnect(0) -> error 40",
      "RxZorDisconnect(987654) -> error 40",
      "RxZorDisconnect() -> error 40",
      "RxZorRequestStockCount(h) -> error 40",
      "RxZorRequestStockCount('abc', 2) -> error 40",
      "RxZorRequestStocks(h, 'S', 2) -> error 40",
      "RxZorRequestStocks(h, 'S', 2, 1, 2, 3) -> error 40",
      "RxZorRequestStocks(0, 'S', 2, 3) -> error 40",
      "RxZorRequestNewStocks(h, 'S', 2, '24:00') -> error 40",
      "RxZorRequestNewStocks(h, 'S', 2, '12:60') -> error 40",
      "RxZorRequestNewStocks(h, 'S', 2, '12') -> error 40",
      "RxZorRequestNewStocks(h, 'S', 2, '9:3x') -> error 40",
      "RxZorRequestNewStocks(h, 'S', 2, '9:30:60') -> error 40",
      "RxZorRequestHeadlines(h, 'S', 2000) -> error 40",
      "RxZorRequestHeadlines(99, 'S', 2000, 5) -> error 40",
      "RxZorRequestNewsPage(h, 'S') -> error 40",
      "RxZorSetPriority() -> error 40",
      "RxZorSetPriority(2, 0, 1) -> error 40",
      "RxZorSetPriority(9) -> 307",
      "RxZorSetPriority(2, 40) -> 304",
      "RxZorSetPriority(1, 31) -> 0",
      "RxZorRequestDiffStocks(h, 'x', 1, 2) -> 0",
      "ZorLoadFuncs(1) -> error 40",
      "ZorDropFuncs(1) -> error 40",
      "untouched=LIT LIT LIT",
  };
  std::vector<std::string> printed;
  for (const std::string& line : run.lines) {
    // Other output, such as connection traces, is dropped here, so that a missing, extra or
    // reordered result line is what fails the comparison.
    if (line.find(" -> ") != std::string::npos || line.rfind("untouched=", 0) == 0) printed.push_back(line);
  }
  EXPECT_EQ(printed, std::vector<std::string>(std::begin(expected), std::end(expected))) << run.output;
}

TEST(RexxErrors, LoadFuncsTwiceThenDropFuncs) {
  std::string reason = reginaUnavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  ScriptRun run = runRexx(scriptsDirectory(), "loadfuncs.rexx", "127.0.0.1:1");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // at() throws when the script never printed the key, which fails the test instead of comparing
  // an empty string.
  EXPECT_EQ(run.values.at("load1"), "0");
  EXPECT_EQ(run.values.at("load2"), "0");
  EXPECT_EQ(run.values.at("registered"), "0 0 0 0 0 0");
  EXPECT_EQ(run.values.at("version"), ZOR_VERSION);
  EXPECT_EQ(run.values.at("drop"), "0");
  EXPECT_EQ(run.values.at("dropped"), "1 1 1 1");
  // This line has no '=', so it never reaches values and must be searched for in the raw output.
  EXPECT_NE(run.output.find("after drop: error 43"), std::string::npos) << run.output;
}

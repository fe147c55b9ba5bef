// Large stems: every quote of a venue of over 1,000 quotes checked against
// the server's records, and what a script sees of a stem filled with and
// without the reserve step (ZORREXX_STEM_RESERVE forces it either way).
#include <gtest/gtest.h>

#include <cstdlib>

#include "expected_stems.h"
#include "marketd_process.h"
#include "regina_runner.h"
#include "zor/tesselclient.h"

using namespace rexx_test;

namespace {

class RexxLargeStems : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason = reginaUnavailable();
    if (!reason.empty()) GTEST_SKIP() << reason;
    ASSERT_TRUE(server.running());
    testing::internal::CaptureStderr();  // the session's port lines
    ASSERT_EQ(client.connect(server.host().c_str()), 0u);
    testing::internal::GetCapturedStderr();
  }
  void TearDown() override { unsetenv("ZORREXX_STEM_RESERVE"); }

  ScriptRun runWithReserve(const char* mode, const std::string& script, const std::string& arguments) {
    setenv("ZORREXX_STEM_RESERVE", mode, 1);
    ScriptRun run = runRexx(scriptsDirectory(), script, arguments);
    unsetenv("ZORREXX_STEM_RESERVE");
    return run;
  }
  MarketdProcess server{{"--seed", "7", "--at", "17:45:00", "--speed", "0"}};
  TesselClient client{7};
};

}  // namespace

TEST_F(RexxLargeStems, EveryQuoteOfALargeVenueEqualsTheServersRecord) {
  // Venue 2 has 5,600 quotes: the interpreter's version decides on the reserve step.
  ScriptRun run = runRexx(scriptsDirectory(), "bigstem.rexx", server.host() + " 2");
  ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
  EXPECT_EQ(run.values.at("rc"), "0");
  TesselBlock all = *client.requestStocks(2, 0, 0, 0, client.requestStockCount(2));
  long count = zor::tessel::stockListCount(all.data(), all.size());
  ASSERT_GT(count, 1000);
  ASSERT_EQ(run.values.at("Q.0"), std::to_string(count));
  long differing = 0;
  for (long i = 0; i < count; ++i) {
    const std::string& line = run.values.at("Q." + std::to_string(i + 1));
    if (line != quoteLine(recordAt(all, static_cast<std::size_t>(i)))) {
      if (++differing <= 3) ADD_FAILURE() << "quote " << i + 1 << ": " << line;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(RexxLargeStems, TheReserveStepChangesNoValueAndKeepsTheDefault) {
  ScriptRun with = runWithReserve("always", "reserve.rexx", server.host());
  ScriptRun without = runWithReserve("never", "reserve.rexx", server.host());
  ASSERT_EQ(with.exitCode, 0) << with.output.substr(0, 2000);
  ASSERT_EQ(without.exitCode, 0) << without.output.substr(0, 2000);

  // Every value of the 100 quotes is the same either way, and the server's.
  TesselBlock listed = *client.requestStocks(2, 0, 0, 0, 100);
  for (std::size_t i = 0; i < 100; ++i) {
    std::string key = "Q." + std::to_string(i + 1);
    EXPECT_EQ(with.values.at(key), without.values.at(key)) << key;
    EXPECT_EQ(with.values.at(key), quoteLine(recordAt(listed, i))) << key;
  }
  for (const ScriptRun* run : {&with, &without}) {
    EXPECT_EQ(run->values.at("first"), "0 100");
    EXPECT_EQ(run->values.at("symbolic"), "LIT 1");  // T.60.LASTPRICE, not T.60.XLTP
    EXPECT_EQ(run->values.at("exposed"), "80 1 VAR");
  }
  // With the step the stem is emptied first; its default value stays.
  EXPECT_EQ(with.values.at("default"), "none none none");
  EXPECT_EQ(without.values.at("default"), "none none old");
  EXPECT_EQ(with.values.at("second"), "0 70 1 none");
  EXPECT_NE(without.values.at("second"), "0 70 1 none");  // quote 71 of the first call is left
}

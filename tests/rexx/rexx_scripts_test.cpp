// Real REXX scripts run by the real Regina interpreter against a real marketd:
// what they print is compared with what the session and the quote classes
// give in C++ for the same (frozen) market.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "expected_stems.h"
#include "marketd_process.h"
#include "regina_runner.h"
#include "zor/tesselclient.h"

using namespace rexx_test;

namespace {

// Compares what scripts print with what a C++ client gets from the same marketd. The fixture
// starts a server with a fixed seed and clock and connects its own client. Each test then runs a
// script against that server, repeats the requests through the client, and formats the records
// with the quoteLine and newsLine helpers to get the expected text. Scripts report results as
// key=value lines, which the runner has already put in a map.
class RexxScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason = reginaUnavailable();
    if (!reason.empty()) GTEST_SKIP() << reason;
    ASSERT_TRUE(server.running());
    testing::internal::CaptureStderr();  // the session's port lines
    ASSERT_EQ(client.connect(server.host().c_str()), 0u);
    testing::internal::GetCapturedStderr();
  }
  // The lines a script prints for a stem filled from this stock list payload.
  static void expectStem(const ScriptRun& run, const std::string& stem, const TesselBlock& payload) {
    long count = zor::tessel::stockListCount(payload.data(), payload.size());
    // A failed ASSERT leaves this helper alone; the calling test goes on with its next line.
    ASSERT_GE(count, 0);
    EXPECT_EQ(run.values.at(stem + ".0"), std::to_string(count));
    // Records count from 0 but stem tails from 1, so record 0 is compared with "A.1".
    for (long i = 0; i < count; ++i) {
      EXPECT_EQ(run.values.at(stem + "." + std::to_string(i + 1)), quoteLine(recordAt(payload, i)))
          << stem << i;
    }
  }
  // Declared before client, so it is constructed first and destroyed last, and the client's
  // lifetime lies within the server's.
  MarketdProcess server{{"--seed", "7", "--at", "17:45:00", "--speed", "0"}};
  TesselClient client{7};
};

}  // namespace

TEST_F(RexxScripts, StockCountListsInEveryFormAndNewStocks) {
  TesselBlock options = *client.requestStocks(1, 0, 0, 0, 5);
  // The third option record supplies the three-part key (security number, expiry code, strike)
  // that the script gets as extra arguments and that the D list starts from.
  TKR series = recordAt(options, 2);
  std::string key = std::to_string(series.securityNumber) + " " + std::to_string(series.expiryCode) + " " +
                    std::to_string(series.strike);
  ScriptRun run = runRexx(scriptsDirectory(), "stocks.rexx", server.host() + " " + key);
  ASSERT_EQ(run.exitCode, 0) << run.output;

  EXPECT_EQ(run.values.at("handle"), "1");
  EXPECT_EQ(run.values.at("count"), "5600");
  EXPECT_EQ(run.values.at("rc4"), "0");
  TesselBlock first = *client.requestStocks(2, 0, 0, 0, 3);
  expectStem(run, "A", first);
  EXPECT_EQ(run.values.at("rc5"), "0");
  // B starts at the second record of A, so the two lists overlap from there.
  expectStem(run, "B", *client.requestStocks(2, recordAt(first, 1).securityNumber, 0, 0, 2));
  EXPECT_EQ(run.values.at("rc7"), "0");
  expectStem(run, "C", options);
  EXPECT_EQ(run.values.at("rc7b"), "0");
  expectStem(run, "D", *client.requestStocks(1, series.securityNumber, series.expiryCode, series.strike, 1));
  // The start key is inclusive: a list of one from this series holds the series itself.
  EXPECT_EQ(run.values.at("D.1"), quoteLine(series));
  EXPECT_EQ(run.values.at("empty"), "0 0 LIT");  // no records: stem.0 only

  // New stocks since 17:00 at venue 3: the records traded at 17:00:00 or later, numbered without gaps.
  EXPECT_EQ(run.values.at("new"), "0");
  // Asking for the venue's full stock count makes the filter below see the whole venue.
  TesselBlock all = *client.requestStocks(3, 0, 0, 0, client.requestStockCount(3));
  std::vector<std::string> kept;
  for (long i = 0; i < zor::tessel::stockListCount(all.data(), all.size()); ++i) {
    TKR record = recordAt(all, static_cast<std::size_t>(i));
    float time = record.values[kvTime];
    // Times are HHMMSS read as a number: 17:00:00 is 170000 and is kept, 16:59:59 is 165959 and is
    // not.
    if (time >= 170000.0f) kept.push_back(quoteLine(record));
  }
  // With no trade kept, the loop below would compare nothing and still pass.
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(run.values.at("N.0"), std::to_string(kept.size()));
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(run.values.at("N." + std::to_string(i + 1)), kept[i]);

  EXPECT_EQ(run.values.at("symbolic"), "LIT 1");  // the tail XLTP was taken as the caller's variable
  EXPECT_EQ(run.values.at("disconnect"), "0");
}

TEST_F(RexxScripts, HeadlinesAndANewsPage) {
  ScriptRun run = runRexx(scriptsDirectory(), "news.rexx", server.host() + " 2000 5");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.values.at("headlines"), "0");

  TesselBlock headlines = *client.requestHeadLines(2000, 5, 0);
  // The payload opens with a two-byte entry count; readNewsEntry then moves the offset from entry
  // to entry.
  std::size_t offset = 2;
  zor::tessel::NewsEntry entry;
  std::size_t taken = 0;
  for (std::size_t i = 0; i < zor::tessel::readU16(headlines.data()); ++i) {
    ASSERT_TRUE(zor::tessel::readNewsEntry(headlines.data(), headlines.size(), &offset, &entry));
    // Five pages from 2000 are 2000 to 2004, so the first entry at 2005 or above ends the expected
    // list even if the payload holds more.
    if (entry.page >= 2005) break;
    ++taken;
    EXPECT_EQ(run.values.at("H." + std::to_string(taken)), newsLine(entry));
  }
  EXPECT_GT(taken, 0u);
  EXPECT_EQ(run.values.at("H.0"), std::to_string(taken));
  IDate today = IDate::today();
  char date[11];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", today.dayOfMonth(), today.monthOfYear(), today.year());
  EXPECT_EQ(run.values.at("H.1").substr(0, 10), date);  // DD.MM.YYYY

  EXPECT_EQ(run.values.at("page"), "0");
  TesselBlock page = *client.requestNewsPage(2000, 0);
  // A single page has no leading count, so reading starts at byte 0.
  offset = 0;
  ASSERT_TRUE(zor::tessel::readNewsEntry(page.data(), page.size(), &offset, &entry));
  std::string expected = newsLine(entry);
  for (char& c : expected) {
    // The runner splits output at newlines, so a page must be printed on one line to stay one
    // value; line breaks are expected as '|'.
    if (c == '\r' || c == '\n') c = '|';
  }
  EXPECT_EQ(run.values.at("P"), expected);

  EXPECT_EQ(run.values.at("missing"), "-1 642 no such page LIT");  // a return code, not error 40

  TesselBlock yesterday = *client.requestHeadLines(2000, 5, 1);
  EXPECT_EQ(run.values.at("yesterday"), "0 " + std::to_string(zor::tessel::readU16(yesterday.data())));
}

// "regina quotes.rexx > table.txt": the file holds the script's lines and
// nothing of the library's; the connect trace is on standard error.
TEST_F(RexxScripts, StandardOutputHoldsOnlyWhatTheScriptSays) {
  SplitRun run = runRexxSplit(examplesDirectory(), "quotes.rexx", server.host() + " 2 3");
  ASSERT_EQ(run.standardOutput.exitCode, 0) << run.standardError;
  const std::vector<std::string>& lines = run.standardOutput.lines;
  // The exact count makes any stray library line on standard output fail the test.
  ASSERT_EQ(lines.size(), 5u) << run.standardOutput.output;  // title, column heads, three rows
  EXPECT_EQ(lines[0].rfind("Venue 2 (", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("Symbol", 0), 0u) << lines[1];
  // Finding the trace here shows that it was written to the other stream, not just left out.
  EXPECT_NE(run.standardError.find("clientDataPort is " + std::to_string(server.dataPort())),
            std::string::npos)
      << run.standardError;
}

TEST_F(RexxScripts, TheExamplesPrintTheirTables) {
  ScriptRun quotes = runRexx(examplesDirectory(), "quotes.rexx", server.host() + " 2 15");
  ASSERT_EQ(quotes.exitCode, 0) << quotes.output;
  EXPECT_NE(quotes.output.find(": 15 of 5600 securities"), std::string::npos) << quotes.output;
  EXPECT_NE(quotes.output.find("Symbol   Name"), std::string::npos) << quotes.output;
  TesselBlock listed = *client.requestStocks(2, 0, 0, 0, 15);
  for (std::size_t i = 0; i < 15; ++i) {
    TKR record = recordAt(listed, i);
    EXPECT_NE(quotes.output.find(record.symbol), std::string::npos) << record.symbol;
  }

  // Columns line up by characters: names with umlauts (two bytes in UTF-8) included.
  ScriptRun many = runRexx(examplesDirectory(), "quotes.rexx", server.host() + " 2 400");
  ASSERT_EQ(many.exitCode, 0) << many.output;
  auto characters = [](const std::string& line) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "ü" is C3 BC: C3 counts,
    // BC does not, which makes one character.
    return std::count_if(line.begin(), line.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  };
  std::size_t header = 0;
  while (header < many.lines.size() && many.lines[header].rfind("Symbol", 0) != 0) ++header;
  // Also fails when no heading was found, since header then equals the number of lines. Otherwise
  // it guarantees the 400 rows read below.
  ASSERT_LT(header + 400, many.lines.size());
  bool sawUmlaut = false;
  for (std::size_t i = header + 1; i <= header + 400; ++i) {
    const std::string& line = many.lines[i];
    sawUmlaut = sawUmlaut || characters(line) != static_cast<long>(line.size());
    EXPECT_EQ(characters(line), characters(many.lines[header])) << line;
  }
  // Without a multi-byte name among the rows, the width check would not tell characters from
  // bytes.
  EXPECT_TRUE(sawUmlaut);

  ScriptRun trades = runRexx(examplesDirectory(), "newtrades.rexx", server.host() + " 3 17:15");
  ASSERT_EQ(trades.exitCode, 0) << trades.output;
  EXPECT_NE(trades.output.find("trades at venue 3 since 17:15"), std::string::npos) << trades.output;

  ScriptRun news = runRexx(examplesDirectory(), "headlines.rexx", server.host() + " 13000 5");
  ASSERT_EQ(news.exitCode, 0) << news.output;
  EXPECT_NE(news.output.find("5 headlines from page 13000"), std::string::npos) << news.output;
  EXPECT_NE(news.output.find("Page 13000 of"), std::string::npos) << news.output;
}

// A venue of 20,000 quotes from marketd, asked for whole: every quote in one
// stem, in the order of the session's own pages.
TEST(RexxLargeVenue, AWholeVenueOf20000QuotesFillsOneStem) {
  std::string reason = reginaUnavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  // The larger venue needs its own server option, so this test sets up server and client itself
  // instead of using the fixture.
  MarketdProcess server{{"--seed", "7", "--at", "17:45:00", "--speed", "0", "--venue-size", "20000"}};
  ASSERT_TRUE(server.running());
  TesselClient client{7};
  testing::internal::CaptureStdout();
  ASSERT_EQ(client.connect(server.host().c_str()), 0u);
  testing::internal::GetCapturedStdout();
  // One record is enough to check where the script's stem begins.
  std::optional<TesselBlock> first = client.requestStocks(2, 0, 0, 0, 1);
  ASSERT_TRUE(first);
  ScriptRun run = runRexx(scriptsDirectory(), "bigvenue.rexx", server.host());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.values.at("venue"), "20000 0 20000");
  EXPECT_EQ(run.values.at("first"), std::to_string(recordAt(*first, 0).securityNumber));
  EXPECT_FALSE(run.values.at("last").empty());
  // The time is printed for information; no limit is checked.
  std::printf("[ figure ] regina: 20,000 quotes of one venue into one stem in %s s\n",
              run.values.at("seconds").c_str());
}

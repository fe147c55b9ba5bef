// InstrumentSearch: ranking, folding and numbers over a small index, and the
// index built from a store whose texts come as code page 850.
#include "views/instrument_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk_samples.h"

namespace {

InstrumentSearch sample() {
  return InstrumentSearch({
      {2, 1, 840400, "ALV", "Allianz SE"},
      {2, 2, 843002, "MUV2", "Münchener Rückversicherung"},
      {2, 3, 514000, "DBK", "Deutsche Bank AG"},
      {12, 7, 514000, "DBK", "Deutsche Bank AG"},
      {2, 4, 716460, "SAP", "SAP SE"},
      {2, 5, 555750, "DTE", "Deutsche Telekom AG"},
      {2, 6, 123456, "SAPX", "Sapient Corp"},
      {2, 7, 654321, "BAS", "BASF SE"},
      {1, 1, 716460, "SAP", "SAP SE", 3, 12000},  // an option on SAP, on a lower venue
  });
}

// "symbol@venue" of each match, in order.
std::vector<std::string> shown(const std::vector<SearchMatch>& found) {
  std::vector<std::string> out;
  for (const SearchMatch& match : found)
    out.push_back(match.entry->symbol + "@" + std::to_string(match.entry->hapl));
  return out;
}

TEST(InstrumentSearch, RanksExactThenPrefixThenNameWordsThenContained) {
  const InstrumentSearch search = sample();
  struct Case {
    const char* typed;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"sap", {"SAP@2", "SAP@1", "SAPX@2"}},         // exact (the security before its option), then prefix
      {"SAP ", {"SAP@2", "SAP@1", "SAPX@2"}},        // blanks around do not count
      {"716460", {"SAP@2", "SAP@1"}},                // the option shares the number
      {"dbk", {"DBK@2", "DBK@12"}},                  // one instrument on two venues
      {"deutsche", {"DBK@2", "DBK@12", "DTE@2"}},    // name words
      {"deu tel", {"DTE@2"}},                        // every typed word begins a word
      {"mün", {"MUV2@2"}},                           // umlaut typed
      {"mun", {"MUV2@2"}},                           // folded: u finds ü
      {"RUCKVERS", {"MUV2@2"}},                      // word start, without case
      {"versicherung", {"MUV2@2"}},                  // contained in a word
      {"840400", {"ALV@2"}},                         // security number
      {"5140", {"DBK@2", "DBK@12"}},                 // number prefix
      {"se", {"ALV@2", "BAS@2", "SAP@2", "SAP@1"}},  // word "SE"; shorter symbol first
      {"", {}},
      {"   ", {}},
      {"xyz", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(search.find(c.typed, 10)), c.expected) << "typed: " << c.typed;
}

TEST(InstrumentSearch, LimitKeepsTheBest) {
  const InstrumentSearch search = sample();
  EXPECT_EQ(shown(search.find("s", 2)),
            (std::vector<std::string>{"SAP@2", "SAPX@2"}));  // the option after both
  EXPECT_TRUE(search.find("s", 0).empty());
}

TEST(InstrumentSearch, BuildsFromTheStoreWithCodePage850Names) {
  QuoteStore store;
  std::vector<ExtKurs> list = {stockEntry(2, 843002, "MUV2",
                                          "M\x81nchener R\x81"
                                          "ck",
                                          200.0f),
                               stockEntry(2, 716460, "SAP", "SAP SE", 100.0f)};
  store.loadStockList(2, list.data(), list.size());
  const InstrumentSearch search = InstrumentSearch::fromStore(store);
  ASSERT_EQ(search.size(), 2u);
  const std::vector<SearchMatch> found = search.find("munch", 5);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].entry->row, 1);
  EXPECT_EQ(found[0].entry->securityNumber, 843002);
  EXPECT_EQ(found[0].entry->name, "Münchener Rück");
}

}  // namespace

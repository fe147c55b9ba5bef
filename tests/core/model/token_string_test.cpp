// Tests of TokenString: tokens in turn, defaults and exceptions past the end, positions, numbers.
#include "zor/token_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The loop asks hasMoreTokens rather than stopping at an empty result, because an empty token is a
// proper one: "a;;c" gives "a", "" and "c".
std::vector<std::string> allTokens(const char* text) {
  TokenString tokens{IString(text)};
  std::vector<std::string> result;
  while (tokens.hasMoreTokens()) result.push_back(tokens.nextToken(';', "").str());
  return result;
}

}  // namespace

// A separator closes a token instead of opening the next, so "a;b;" holds two tokens and ";" one
// empty token, while an empty text holds none.
TEST(TokenString, TokensInTurn) {
  struct Case {
    const char* text;
    unsigned long count;
    std::vector<std::string> tokens;
  } cases[] = {
      {"a;b;c", 3, {"a", "b", "c"}},
      {"a;;c", 3, {"a", "", "c"}},
      {"a;b;", 2, {"a", "b"}},
      {";", 1, {""}},
      {"", 0, {}},
      {"abc", 1, {"abc"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TokenString(IString(c.text)).numberOfTokens(';'), c.count) << c.text;
    EXPECT_EQ(allTokens(c.text), c.tokens) << c.text;
  }
}

TEST(TokenString, MissingTokensGiveDefaultOrException) {
  TokenString tokens(IString("a;b;c"));
  // A null default asks for an exception at the end; these three calls use up "a", "b" and "c"
  // without raising it.
  for (int i = 0; i < 3; ++i) tokens.nextToken(';', static_cast<const char*>(nullptr));
  EXPECT_EQ(tokens.hasMoreTokens(), 0);
  EXPECT_EQ(tokens.nextToken(';', "dflt"), "dflt");
  try {
    tokens.nextToken(';', static_cast<const char*>(nullptr));
    FAIL();
  } catch (const IException& e) {
    EXPECT_STREQ(e.text(), "No more tokens");
    EXPECT_STREQ(e.name(), "NoSuchTokenException");
    EXPECT_EQ(e.errorId(), 0u);
  }
}

TEST(TokenString, TokenAtPositionMovesTheReadPosition) {
  TokenString tokens(IString("a;b;c"));
  EXPECT_EQ(tokens.tokenAtPos(2, ';', nullptr), "b");
  EXPECT_EQ(tokens.nextToken(';', ""), "c");
  EXPECT_EQ(tokens.tokenAtPos(3, ';', nullptr), "c");
  EXPECT_EQ(tokens.hasMoreTokens(), 0);
  // The search starts at the front whatever was read before, so token 1 is found even after the
  // end. Positions count from 1: behind "a;" the next character is number 3.
  EXPECT_EQ(tokens.tokenAtPos(1, ';', nullptr), "a");
  EXPECT_EQ(tokens.readPosition(), 3u);
  for (unsigned long n : {0ul, 4ul}) {
    EXPECT_EQ(tokens.tokenAtPos(n, ';', "x"), "x");
    EXPECT_EQ(tokens.readPosition(), 3u);  // unchanged by a miss
    try {
      tokens.tokenAtPos(n, ';', nullptr);
      FAIL() << n;
    } catch (const NoSuchTokenException& e) {
      EXPECT_STREQ(e.text(), "Not enough tokens");
    }
  }
}

TEST(TokenString, NumberFormNeverThrows) {
  TokenString tokens(IString("12;x; 7"));
  // The default 99 stands in only for a token that is not there: "x" gives 0, and " 7" gives 7
  // despite its blank.
  EXPECT_EQ(tokens.nextToken(';', 99ul), 12u);
  EXPECT_EQ(tokens.nextToken(';', 99ul), 0u);
  EXPECT_EQ(tokens.nextToken(';', 99ul), 7u);
  EXPECT_EQ(tokens.nextToken(';', 99ul), 99u);
}

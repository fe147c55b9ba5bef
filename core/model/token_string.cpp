// TokenString: fields of a separated text handed out by position or in turn.
#include "zor/token_string.h"

#include <cstdlib>

namespace zor {

// m_position is the 1-based start of the next token; 0 means that none is left.
TokenString::TokenString(const IString text) : IString(text), m_position(text.isEmpty() ? 0 : 1) {}

IString TokenString::tokenAtPos(const unsigned long n, const char separator, const char* defaultValue) {
  // Unsigned on purpose: n = 0 wraps around and can never be satisfied.
  if (occurrencesOf(separator) < n - 1) {
    // A null default asks for the exception. Either way m_position stays as it was.
    if (!defaultValue) throw NoSuchTokenException("Not enough tokens");
    return IString(defaultValue);
  }
  std::size_t start = 1, end = 0;
  // For "a;b;c" and n = 2 the rounds give start 1, end 2, then start 3, end 4: the token is "b",
  // and nextToken goes on at position 5.
  for (unsigned long i = 0; i < n; ++i) {
    start = end + 1;
    end = indexOf(separator, start);
  }
  if (end == 0) {
    m_position = 0;
    return subString(start);
  }
  m_position = end + 1;
  return subString(start, end - start);
}

IString TokenString::nextToken(const char separator, const char* defaultValue) {
  if (m_position == 0) {
    if (!defaultValue) throw NoSuchTokenException("No more tokens");
    return IString(defaultValue);
  }
  std::size_t start = m_position;
  std::size_t end = indexOf(separator, start);
  if (end == 0) {
    m_position = 0;
    return subString(start);
  }
  // A separator at the very end closes the last token and opens no empty one, so "a;" yields just
  // "a".
  m_position = end == length() ? 0 : end + 1;
  return subString(start, end - start);
}

unsigned long TokenString::nextToken(const char separator, const unsigned long defaultValue) {
  try {
    // The cast selects the text overload, and its null default turns a missing token into the
    // exception caught below. A token that is present but has no leading digits gives 0, not the
    // default.
    IString token = nextToken(separator, static_cast<const char*>(nullptr));
    return std::strtoul(token.c_str(), nullptr, 10);
  } catch (const NoSuchTokenException&) {
    return defaultValue;
  }
}

unsigned long TokenString::numberOfTokens(const char separator) const {
  if (isEmpty()) return 0;
  // Counts as nextToken hands out from the start: "a;b" and "a;b;" both have 2 tokens, "a;;b" has
  // 3 with an empty one in the middle.
  return occurrencesOf(separator) + (charAt(length()) == separator ? 0 : 1);
}

int TokenString::hasMoreTokens() const { return m_position != 0 ? 1 : 0; }

}  // namespace zor

// IString: 1-based text class (see zor/istring.h).
#include "zor/istring.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace zor {

namespace {

template <typename T>
std::string decimal(T value) {
  char buffer[32];
  // to_chars writes no terminating null, so the length must come from result.ptr. 32 bytes hold
  // any 64-bit integer and the shortest exact form of a double.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Turns a 0-based index into a 1-based position; 0 is thereby free to mean "not found".
std::size_t toPosition(std::size_t index) { return index == std::string::npos ? 0 : index + 1; }

const char* skipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

}  // namespace

// A null pointer gives the empty string, since std::string must not be built from null.
IString::IString(const char* text) : m_text(text ? text : "") {}
IString::IString(const char* text, std::size_t length)
    : m_text(text ? std::string(text, length) : std::string()) {}
IString::IString(int value) : m_text(decimal(value)) {}
IString::IString(long value) : m_text(decimal(value)) {}
IString::IString(long long value) : m_text(decimal(value)) {}
IString::IString(unsigned value) : m_text(decimal(value)) {}
IString::IString(unsigned long value) : m_text(decimal(value)) {}
IString::IString(unsigned long long value) : m_text(decimal(value)) {}
IString::IString(double value) : m_text(decimal(value)) {}

char IString::charAt(std::size_t position) const {
  // Position 0 and positions behind the end answer a null character, so callers may probe without
  // checking the length first.
  return position >= 1 && position <= m_text.size() ? m_text[position - 1] : '\0';
}

IString IString::subString(std::size_t start) const {
  if (start < 1) start = 1;
  if (start > m_text.size()) return IString();
  return IString(m_text.substr(start - 1));
}

IString IString::subString(std::size_t start, std::size_t length, char pad) const {
  if (start < 1) start = 1;
  std::string result;
  // The result always has exactly the requested length: "abc" from 3 for 4 with pad '*' gives
  // "c***", and a start behind the end gives padding alone.
  if (start <= m_text.size()) result = m_text.substr(start - 1, length);
  if (result.size() < length) result.append(length - result.size(), pad);
  return IString(std::move(result));
}

std::size_t IString::indexOf(const IString& text, std::size_t start) const {
  if (start < 1) start = 1;
  // One position behind the end is still allowed, because an empty text is found there: in "abc"
  // from 4 the answer is 4.
  if (start > m_text.size() + 1) return 0;
  return toPosition(m_text.find(text.m_text, start - 1));
}

std::size_t IString::indexOf(char c, std::size_t start) const {
  if (start < 1) start = 1;
  if (start > m_text.size()) return 0;
  return toPosition(m_text.find(c, start - 1));
}

std::size_t IString::lastIndexOf(char c) const { return toPosition(m_text.rfind(c)); }

std::size_t IString::lastIndexOf(const IString& text) const { return toPosition(m_text.rfind(text.m_text)); }

std::size_t IString::occurrencesOf(const IString& text) const {
  // An empty text would match without moving the search forward, and the loop below would never
  // end.
  if (text.isEmpty()) return 0;
  std::size_t count = 0;
  // Each search resumes behind the whole hit, so overlapping matches count once: "aa" occurs once
  // in "aaa".
  for (std::size_t at = m_text.find(text.m_text); at != std::string::npos;
       at = m_text.find(text.m_text, at + text.length()))
    ++count;
  return count;
}

std::size_t IString::occurrencesOf(char c) const {
  return static_cast<std::size_t>(std::count(m_text.begin(), m_text.end(), c));
}

bool IString::startsWith(const IString& text) const {
  // compare looks at no more characters than there are, so a longer text simply differs; an empty
  // text always matches.
  return m_text.compare(0, text.length(), text.m_text) == 0;
}

long IString::asInt() const {
  errno = 0;
  long value = std::strtol(skipBlanks(m_text.c_str()), nullptr, 10);
  return value;  // strtol clamps to LONG_MIN/LONG_MAX and answers 0 for no digits
}

unsigned long IString::asUnsigned() const {
  const char* p = skipBlanks(m_text.c_str());
  // strtoul accepts a minus sign and negates the value, turning "-1" into the largest unsigned
  // long; such input answers 0 instead.
  if (*p == '-') return 0;
  return std::strtoul(p, nullptr, 10);
}

double IString::asDouble() const { return std::strtod(skipBlanks(m_text.c_str()), nullptr); }

bool IString::isDigits() const {
  // The empty check is needed because all_of is true for an empty range. A sign or a blank makes
  // the answer false.
  return !m_text.empty() &&
         std::all_of(m_text.begin(), m_text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

IString& IString::strip() { return stripLeading().stripTrailing(); }

IString& IString::stripLeading() {
  // For text of nothing but white space the search answers npos, and erase then removes
  // everything.
  m_text.erase(0, m_text.find_first_not_of(" \t\r\n"));
  return *this;
}

IString& IString::stripTrailing() {
  auto last = m_text.find_last_not_of(" \t\r\n");
  // npos needs its own case here to say plainly that no character is kept; otherwise the cut
  // starts just behind the last one kept.
  m_text.erase(last == std::string::npos ? 0 : last + 1);
  return *this;
}

IString& IString::upperCase() {
  // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
  // char above 127 can have.
  for (char& c : m_text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return *this;
}

IString& IString::lowerCase() {
  for (char& c : m_text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return *this;
}

IString& IString::change(const IString& from, const IString& to) {
  // An empty pattern would be found at the same place again and again without end.
  if (from.isEmpty()) return *this;
  std::string result;
  std::size_t at = 0;
  // The search runs over the old text only, so inserted text is never searched again: changing "a"
  // to "aa" in "aa" gives "aaaa". As m_text is replaced only after the loop, from or to may be
  // this very object.
  for (std::size_t hit; (hit = m_text.find(from.m_text, at)) != std::string::npos; at = hit + from.length())
    result.append(m_text, at, hit - at).append(to.m_text);
  result.append(m_text, at);
  m_text = std::move(result);
  return *this;
}

IString IString::leftJustified(std::size_t length, char pad) const {
  std::string result = m_text.substr(0, length);
  // substr has cut the text to at most length, so this subtraction cannot wrap below zero.
  result.append(length - result.size(), pad);
  return IString(std::move(result));
}

IString IString::rightJustified(std::size_t length, char pad) const {
  // Text that is too long loses its left end: "12345" at length 3 gives "345", while "7" padded
  // with '0' gives "007".
  if (m_text.size() >= length) return IString(m_text.substr(m_text.size() - length));
  return IString(std::string(length - m_text.size(), pad) + m_text);
}

std::ostream& operator<<(std::ostream& out, const IString& text) { return out << text.str(); }

}  // namespace zor

/// @file
/// IString: the text class of the platform's class library, as the market-data
/// libraries use it.
///
/// Positions are 1-based, as everywhere in the system's interfaces: the first
/// character is at position 1, and a search that finds nothing answers 0.
/// Texts are byte strings (record texts carry code page 850 bytes); nothing here
/// interprets the encoding.
///
/// Default texts of numbers: integers are written in decimal; a double is
/// written as the shortest decimal text that reads back as the same double
/// (12.345 gives "12.345", 1e21 gives "1e+21", 0.1 gives "0.1").
///
/// Value type; not synchronised: one object is used by one thread at a time.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zor {

class IString {
 public:
  IString() = default;
  IString(const char* text);  // NOLINT: implicit like the platform's class; null gives ""
  IString(const char* text, std::size_t length);
  IString(const std::string& text) : m_text(text) {}        // NOLINT
  IString(std::string&& text) : m_text(std::move(text)) {}  // NOLINT
  IString(std::string_view text) : m_text(text) {}          // NOLINT
  explicit IString(char c) : m_text(1, c) {}
  explicit IString(int value);
  explicit IString(long value);
  explicit IString(long long value);
  explicit IString(unsigned value);
  explicit IString(unsigned long value);
  explicit IString(unsigned long long value);
  explicit IString(double value);

  /// Size and access.
  std::size_t length() const { return m_text.size(); }
  std::size_t size() const { return m_text.size(); }
  bool isEmpty() const { return m_text.empty(); }
  const char* c_str() const { return m_text.c_str(); }
  const std::string& str() const { return m_text; }
  operator const char*() const { return m_text.c_str(); }  // NOLINT
  explicit operator std::string() const { return m_text; }
  /// Character at a 1-based position; '\0' outside the text.
  char charAt(std::size_t position) const;

  /// Sub-strings. subString(p) is the text from position p to the end;
  /// subString(p, n) is n characters from p, padded with pad when the text
  /// ends earlier. Positions before 1 count as 1.
  IString subString(std::size_t start) const;
  IString subString(std::size_t start, std::size_t length, char pad = ' ') const;

  /// Searching: 1-based position of the first (last) occurrence at or after
  /// (at or before) start, 0 when there is none.
  std::size_t indexOf(const IString& text, std::size_t start = 1) const;
  std::size_t indexOf(char c, std::size_t start = 1) const;
  std::size_t lastIndexOf(char c) const;
  std::size_t lastIndexOf(const IString& text) const;
  std::size_t occurrencesOf(const IString& text) const;
  std::size_t occurrencesOf(char c) const;
  bool startsWith(const IString& text) const;

  /// Conversions. asInt/asUnsigned/asDouble read a leading number after
  /// optional blanks, stop at the first character that does not belong to it
  /// and answer 0 when there is none; values out of range are clamped to the
  /// limits of the type.
  long asInt() const;
  unsigned long asUnsigned() const;
  double asDouble() const;
  bool isDigits() const;  ///< non-empty and only '0'..'9'

  /// Editing in place (returning *this) and editing copies.
  IString& strip();
  IString& stripLeading();
  IString& stripTrailing();
  IString& upperCase();
  IString& lowerCase();
  IString& change(const IString& from, const IString& to);
  IString stripped() const {
    IString s(*this);
    return s.strip();
  }
  IString upperCased() const {
    IString s(*this);
    return s.upperCase();
  }
  IString lowerCased() const {
    IString s(*this);
    return s.lowerCase();
  }
  /// Padded or cut to exactly length characters, text on the left or right.
  IString leftJustified(std::size_t length, char pad = ' ') const;
  IString rightJustified(std::size_t length, char pad = ' ') const;

  IString& operator+=(const IString& other) {
    m_text += other.m_text;
    return *this;
  }
  IString& operator+=(const char* other) {
    if (other) m_text += other;
    return *this;
  }
  IString& operator+=(char c) {
    m_text += c;
    return *this;
  }

  friend IString operator+(const IString& a, const IString& b) { return IString(a.m_text + b.m_text); }
  friend IString operator+(const IString& a, const char* b) {
    IString r(a);
    r += b;
    return r;
  }
  friend IString operator+(const char* a, const IString& b) {
    IString r(a);
    r += b;
    return r;
  }
  friend IString operator+(const IString& a, char b) {
    IString r(a);
    r += b;
    return r;
  }

  friend bool operator==(const IString& a, const IString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const IString& a, const char* b) { return a.m_text == (b ? b : ""); }
  friend bool operator==(const char* a, const IString& b) { return b == a; }
  friend bool operator!=(const IString& a, const IString& b) { return !(a == b); }
  friend bool operator!=(const IString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const IString& b) { return !(b == a); }
  friend bool operator<(const IString& a, const IString& b) { return a.m_text < b.m_text; }

 private:
  std::string m_text;
};

std::ostream& operator<<(std::ostream& out, const IString& text);

}  // namespace zor

/// @cond
template <>
struct std::hash<zor::IString> {
  std::size_t operator()(const zor::IString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
/// @endcond

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IString;
using zor::operator<<;
#endif

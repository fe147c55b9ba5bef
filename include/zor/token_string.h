/// @file
/// TokenString: a text of fields separated by one character (a quote key
/// "2;123456;0;0", a token list in a settings value) with a read position that
/// hands the fields out one by one or by number.
///
/// The read position is the 1-based index where the next token starts, or 0
/// when no token is left. Empty tokens between adjacent separators count; a
/// separator that ends the text closes the last token and no empty token
/// follows it. A missing token yields the caller's default, or, when the
/// default is null, NoSuchTokenException ("Not enough tokens", "No more
/// tokens"). Used by one thread at a time.
#pragma once

#include "zor/iexception.h"
#include "zor/istring.h"

namespace zor {

class NoSuchTokenException : public IException {
 public:
  explicit NoSuchTokenException(const char* text) : IException(text, 0, "NoSuchTokenException") {}
};

class TokenString : public IString {
 public:
  TokenString(const IString text);  // NOLINT: converts like the string it extends
  virtual ~TokenString() = default;
  TokenString(const TokenString&) = default;
  TokenString& operator=(const TokenString&) = default;

  /// The n-th token (from 1); the read position moves just behind it.
  virtual IString tokenAtPos(const unsigned long n, const char separator, const char* defaultValue);
  /// The token at the read position; the position advances.
  virtual IString nextToken(const char separator, const char* defaultValue);
  /// The next token as an unsigned decimal number (no digits give 0), or
  /// defaultValue when no token is left.
  virtual unsigned long nextToken(const char separator, const unsigned long defaultValue);
  virtual unsigned long numberOfTokens(const char separator) const;
  virtual int hasMoreTokens() const;

  unsigned long readPosition() const { return m_position; }

 private:
  unsigned long m_position;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::NoSuchTokenException;
using zor::TokenString;
#endif

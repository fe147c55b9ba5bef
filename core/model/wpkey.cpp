// WPKey: the key of a quote, read from a "hapl;securityNumber;expiryCode;strike"
// text, ordered and shown as key columns. Also KursClass(const WPKey&).
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "displaytext.h"
#include "zor/identifiers.h"
#include "zor/quoteclasses.h"
#include "zor/token_string.h"
#include "zor/wpkurs.h"

namespace zor {

namespace {

// Decimal text to a 32-bit field as the C library reads a long: leading
// blanks and a sign allowed, stop at the first non-digit, 0 without digits,
// and a number beyond the range held to its limit.
std::int32_t keyField(const IString& token) {
  long value = std::strtol(token.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// Format choice of the key's expiry column: the month name only for the long
// form, the short form as it is, the month number for every other format. (The
// quote wrapper shows the month name for every format but -1 and -2.)
int keyExpiryFormat(long format) { return format == -3 || format == -2 ? static_cast<int>(format) : -1; }

}  // namespace

WPKey::WPKey(long hapl_, long securityNumber_, long expiryCode_, long strike_)
    : hapl(static_cast<std::int32_t>(hapl_)),
      securityNumber(static_cast<std::int32_t>(securityNumber_)),
      expiryCode(static_cast<std::int32_t>(expiryCode_)),
      strike(static_cast<std::int32_t>(strike_)) {}

WPKey::WPKey(const Kurs& kurs)
    : hapl(kurs.hapl),
      securityNumber(kurs.securityNumber),
      expiryCode(kurs.expiryCode),
      strike(kurs.strike) {}

WPKey::WPKey(const IString& text) {
  try {
    TokenString tokens(text);
    std::int32_t fields[4];
    for (std::int32_t& field : fields)
      field = keyField(tokens.nextToken(';', static_cast<const char*>(nullptr)));
    hapl = fields[0];
    securityNumber = fields[1];
    expiryCode = fields[2];
    strike = fields[3];
  } catch (const IException& exception) {
    std::fprintf(stderr, "WPKey::WPKey: %s.\n", exception.text());
  }
}

int WPKey::operator==(const WPKey& other) const {
  return hapl == other.hapl && securityNumber == other.securityNumber && expiryCode == other.expiryCode &&
         strike == other.strike;
}

int WPKey::operator<(const WPKey& other) const {
  if (hapl != other.hapl) return hapl < other.hapl;
  if (securityNumber != other.securityNumber) return securityNumber < other.securityNumber;
  if (expiryCode != other.expiryCode) return expiryCode < other.expiryCode;
  return strike < other.strike;
}

IString WPKey::asString() const {
  char buffer[64];
  int length = std::snprintf(buffer, sizeof buffer, "%ld,%ld,%ld,%ld", static_cast<long>(hapl),
                             static_cast<long>(securityNumber), static_cast<long>(expiryCode),
                             static_cast<long>(strike));
  return IString(buffer, static_cast<std::size_t>(length));
}

IString WPKey::string(long column, long format) const {
  switch (column) {
    case 21:
      return IString(static_cast<long>(securityNumber));
    case 24:
      return displaytext::expiryText(hapl, expiryCode, strike, keyExpiryFormat(format));
    case 25:
      return strike > 0 ? IString(static_cast<long>(strike)) : IString();
    case 26:
      return HaPlId(hapl).asString(static_cast<int>(format));
    default:
      return IString();
  }
}

KursClass::KursClass(const WPKey& key)
    : KursClass(key.hapl, key.securityNumber, key.expiryCode, key.strike) {}

}  // namespace zor

// Number, suffix, issuer, time and expiry texts (see displaytext.h).
#include "displaytext.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "zor/clock.h"
#include "zor/idate.h"
#include "zor/identifiers.h"

namespace zor {

namespace displaytext {

namespace {

// Turns the numeric fields of quotes into short display texts by table lookup and snprintf. A
// result of venueDecimals can be passed to priceText, which rounds and then prints a decimal
// number or hands over to fractionText. The suffix and issuer texts decode packed codes, and codes
// beyond a table add no text. No state is kept between calls, but expiryText reads the local
// clock, so its result for the same arguments can change with the year.
const char* const suffixA[] = {"b",   "*",    "b*", "bB",  "bB*", "bG",  "bG*", "ebB", "ebB*",
                               "ebG", "ebG*", "rB", "rB*", "rG",  "rG*", "B",   "G",   "-T",
                               "-",   "-B",   "-G", "-BT", "-GT", "C",   "%"};
const char* const suffixB[] = {"ausg", "3-", "2-", "1-", "3+", "2+", "1+"};
const char* const suffixC[] = {"H",    "cuBR", "cuD",  "eabc", "exBO", "exAZ",
                               "exSZ", "exSP", "exBA", "exBR", "exA",  "exD"};
const char* const suffixD[] = {"AG", "R", "-Z"};
const char* const suffixE[] = {"E", "K", "S"};

const char* const issuers[] = {"",    "CS",  "UBS", "UBG", "SBC", "SVB", "DRB", "TUB", "BHF", "CBK",
                               "BAR", "NWB", "CHE", "FIN", "MFC", "SIH", "ZKB", "HBI", "HBA"};

// k/64 in lowest terms for k = 0..63; "   " for 0.
const char* const fractions[64] = {
    "   ",   "1/64",  "1/32",  "3/64",  "1/16",  "5/64",  "3/32",  "7/64",  "1/8",   "9/64",  "5/32",
    "11/64", "3/16",  "13/64", "7/32",  "15/64", "1/4",   "17/64", "9/32",  "19/64", "5/16",  "21/64",
    "11/32", "23/64", "3/8",   "25/64", "13/32", "27/64", "7/16",  "29/64", "15/32", "31/64", "1/2",
    "33/64", "17/32", "35/64", "9/16",  "37/64", "19/32", "39/64", "5/8",   "41/64", "21/32", "43/64",
    "11/16", "45/64", "23/32", "47/64", "3/4",   "49/64", "25/32", "51/64", "13/16", "53/64", "27/32",
    "55/64", "7/8",   "57/64", "29/32", "59/64", "15/16", "61/64", "31/32", "63/64"};

template <std::size_t N>
void appendEntry(IString& text, const char* const (&table)[N], long index) {
  // Entries are numbered from 1 because 0 in a bit group means no suffix. Groups can hold more
  // values than their table: five bits reach 31, suffixA ends at 25, and 26 to 31 append nothing.
  if (index >= 1 && index <= static_cast<long>(N)) text += table[index - 1];
}

IString formatted(const char* format, double value) {
  char buffer[64];
  int length = std::snprintf(buffer, sizeof buffer, format, value);
  if (length < 0) return IString();
  // snprintf returns the length the full text would have had, so a huge double can report more
  // than 64; the cap keeps the read inside the buffer, without its NUL.
  return IString(buffer, static_cast<std::size_t>(length) < sizeof buffer ? length : sizeof buffer - 1);
}

// Rounds to decimals, halves away from zero.
double rounded(double value, int decimals) {
  if (decimals > 22) return value;  // beyond what a scale factor can carry exactly
  double scale = std::pow(10.0, decimals);
  // Working on the magnitude makes both signs round alike: 0.125 to 2 decimals is floor(12.5 +
  // 0.5) / 100 = 0.13, and -0.125 gives -0.13.
  double magnitude = std::floor(std::fabs(value) * scale + 0.5) / scale;
  return value < 0 ? -magnitude : magnitude;
}

}  // namespace

long integerPart(double value) {
  if (std::isnan(value)) return 0;
  // The limits are tested before the cast because converting a double that long cannot hold is
  // undefined. Inside them the cast truncates toward zero: -2.7 gives -2.
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<long>(value);
}

int venueDecimals(long hapl) {
  switch (hapl) {
    case 5:
    case 41:
    case 42:
    case 59:
    case 62:
      return 4;
    case 46:
    case 47:
    case 48:
      return -4;
    default:
      return 2;
  }
}

IString priceText(double value, int decimals) {
  static const char* const formats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f"};
  // Rounded here because printf may print an exact tie such as 0.125 as 0.12. Negative decimals
  // are markers, not scales, and leave the value alone.
  double x = decimals >= 0 ? rounded(value, decimals) : value;
  if (decimals >= 0 && decimals <= 4) return formatted(formats[decimals], x);
  if (decimals == -4) return fractionText(x);
  return IString(x);
}

IString fractionText(double value) {
  // Infinity and NaN must leave here, since k later becomes an index into fractions.
  if (!std::isfinite(value)) return IString(value);
  double magnitude = std::fabs(value);
  double whole = std::trunc(magnitude);
  // The smallest k with the fraction strictly closer to k/64 than to (k+1)/64.
  double k = std::floor((magnitude - whole) * 64 + 0.5);
  // A fraction that rounds up to 64/64 carries into the whole part: 2.995 gives k = 64 and becomes
  // 3 with a blank fraction. It also keeps the index at 63 or below.
  if (k >= 64) {
    whole += 1;
    k = 0;
  }
  // A negative value is the minus sign before the text of its magnitude; one
  // that rounds to nothing has no sign.
  bool negative = value < 0 && (whole > 0 || k > 0);
  return IString(negative ? "-" : "") + formatted("%.0f", whole) + " " + fractions[static_cast<int>(k)];
}

IString quantityText(double value) { return formatted("%.0f", value); }

// Group e is written first although it sits in the higher bits: 0x4001 has a = 1 and e = 1 and
// gives "Eb".
IString suffixText(long code) {
  long a = code & 0x1F, b = (code >> 5) & 0x7, c = (code >> 8) & 0xF;
  long d = (code >> 12) & 0x3, e = (code >> 14) & 0x3;
  IString text;
  // Groups e and bit 19 do not count here, so 0x4000 gives four blanks followed by "E".
  if (a == 0 && b == 0 && c == 0 && d == 0) text += "    ";
  appendEntry(text, suffixE, e);
  if (code & (1L << 19)) text += "K";
  appendEntry(text, suffixA, a);
  appendEntry(text, suffixB, b);
  appendEntry(text, suffixC, c);
  appendEntry(text, suffixD, d);
  return text;
}

IString issuerText(long code) {
  // Unlike the suffix tables this one is indexed from 0, with "" as its first entry.
  long index = code & 0xFFFF;
  return index < static_cast<long>(std::size(issuers)) ? IString(issuers[index]) : IString();
}

IString timeText(long hours, long minutes, long seconds, int format) {
  char buffer[64];
  int length = format == -2
                   ? std::snprintf(buffer, sizeof buffer, "%02ld:%02ld", hours, minutes)
                   : std::snprintf(buffer, sizeof buffer, "%02ld:%02ld:%02ld", hours, minutes, seconds);
  return IString(buffer, static_cast<std::size_t>(length));
}

IString expiryText(long hapl, long expiry, long strike, int format) {
  if (expiry <= 0) return IString();
  // At these venues expiry holds two packed characters instead of a month number: 0x4142 reads
  // "AB".
  if (HaPlId::isOptionUSA(hapl)) {
    // Two characters, high byte first; like a C string the text ends at a NUL.
    char pair[3] = {static_cast<char>((expiry >> 8) & 0xFF), static_cast<char>(expiry & 0xFF), '\0'};
    return IString(pair[0] ? pair : "");
  }
  // Codes 1 to 120 number the months of ten years, and 121 to 240 repeat them for puts. Code 15
  // and code 135 both give g = 15, which is month 3 of year digit 1.
  long g = expiry > 120 ? expiry - 120 : expiry;
  long month = (g - 1) % 12 + 1;
  long currentYear = zor::localNow().tm_year + 1900;
  long year = currentYear / 10 * 10 + (g - 1) / 12;
  // Only the last digit of the year is coded, so a year already past moves to the next decade: in
  // 2024, digit 1 first gives 2021 and then 2031.
  if (year < currentYear) year += 10;
  // A zero strike marks a future and takes precedence over the call and put ranges.
  char kind = strike == 0 ? 'F' : expiry <= 120 ? 'C' : 'P';

  char buffer[64];
  int length;
  if (format == -2) {
    // Year digit before month, unlike the other formats: a call for March 2031 is "C103" here and
    // "C 03/31" for -1.
    length = std::snprintf(buffer, sizeof buffer, "%c%01ld%02ld", kind, year % 10, month);
  } else if (format == -1) {
    length = std::snprintf(buffer, sizeof buffer, "%c %02ld/%02ld", kind, month, year % 100);
  } else {
    IString monthName = IDate(static_cast<int>(currentYear), static_cast<int>(month), 1).asString("%B");
    length = std::snprintf(buffer, sizeof buffer, "%c %.3s %02ld", kind, monthName.c_str(), year % 100);
  }
  return IString(buffer, static_cast<std::size_t>(length));
}

}  // namespace displaytext

}  // namespace zor

// KursClass::asString: the display text of each quote column 0..30.
#include <cstdio>

#include "displaytext.h"
#include "zor/identifiers.h"
#include "zor/quoteclasses.h"

using namespace displaytext;

namespace {

// Renders one column of a quote as text, choosing the formatting by column number. For prices,
// format -1 is first replaced by the venue's decimals, whereas time, expiry and venue columns
// receive the raw format because they give negative values meanings of their own. Small helpers
// unpack the float values and pick substitutes for a missing strike or expiry before the shared
// text functions run. Values that are not positive count as absent and give an empty text.
bool isGermanSuffixVenue(long hapl) { return hapl == 2 || hapl == 52 || (hapl >= 10 && hapl <= 16); }
bool isIssuerVenue(long hapl) { return hapl == 41 || hapl == 42; }

// Strike for display: the record's strike, else value 17, else 0.
long displayStrike(const Kurs& kurs) {
  if (kurs.strike > 0) return kurs.strike;
  float standIn = kurs.values[kvStrikeStandIn];
  // NaN fails the comparison and ends as 0, which expiryText reads as a future rather than an
  // option.
  return standIn > 0 ? integerPart(standIn) : 0;
}

long displayExpiry(const Kurs& kurs) {
  if (kurs.expiryCode > 0) return kurs.expiryCode;
  float standIn = kurs.values[kvExpiryStandIn];
  return standIn > 0 ? integerPart(standIn) : 0;
}

IString suffixColumn(long hapl, float value) {
  // The negated comparison also catches NaN, which value <= 0 would let through.
  if (!(value > 0)) return IString();
  if (isGermanSuffixVenue(hapl)) return suffixText(integerPart(value));
  if (isIssuerVenue(hapl)) return issuerText(integerPart(value));
  return IString();
}

// Column 3: day + month / 100 as "dd.mm".
IString dateColumn(float value) {
  if (!(value - 0.005 > 0)) return IString();
  long day = integerPart(value);
  long month = integerPart((value - day) * 100.0);
  char buffer[32];
  int length = std::snprintf(buffer, sizeof buffer, "%02ld.%02ld", day, month);
  return IString(buffer, static_cast<std::size_t>(length));
}

// Column 8: hhmmss as a time.
IString timeColumn(float value, int format) {
  if (!(value > 0)) return IString();
  long t = integerPart(value);
  // The digits are peeled off in pairs: 93005 gives 9 hours, 930 - 900 = 30 minutes and 93005 -
  // 90000 - 3000 = 5 seconds. A float holds integers of this size exactly.
  long hours = t / 10000;
  long minutes = t / 100 - hours * 100;
  long seconds = t - hours * 10000 - minutes * 100;
  return timeText(hours, minutes, seconds, format);
}

}  // namespace

IString KursClass::asString(int column, int format) const {
  const Kurs& k = m_kurs;
  int decimals = format == -1 ? venueDecimals(k.hapl) : format;
  switch (column) {
    case kvPrevClose:
    case kvOpen:
    case kvHigh:
    case kvLow:
    case kvLast:
    case kvBid:
    case kvAsk:
    case kvSettlement:
      return k.values[column] > 0 ? priceText(k.values[column], decimals) : IString();
    case kvPrevVolume:
    case kvLastQuantity:
    case kvVolume:
    case kvBidQuantity:
    case kvAskQuantity:
    case kvOpenInterest:
      return k.values[column] > 0 ? quantityText(k.values[column]) : IString();
    case kvPrevSuffix:
    case kvLastSuffix:
    case kvSecondSuffix:
      return suffixColumn(k.hapl, k.values[column]);
    case kvPrevDate:
      return dateColumn(k.values[kvPrevDate]);
    case kvTime:
      return timeColumn(k.values[kvTime], format);
    case 21:
      return IString(static_cast<long>(k.securityNumber));
    case 24:
      return expiryText(k.hapl, displayExpiry(k), displayStrike(k), format);
    case 25: {
      long strike = displayStrike(k);
      return strike >= 1 ? IString(strike) : IString();
    }
    case 26:
      return HaPlId(k.hapl).asString(format);
    case 28:
    case 29: {
      // Widening to double before subtracting keeps the difference from being rounded to float
      // again.
      double last = k.values[kvLast], previous = k.values[kvPrevClose];
      // Both prices must be present, which also protects the division below from a zero previous
      // close. With last 110 and previous 100, column 29 shows the difference 10 and column 28
      // shows "10.00 %".
      if (!(last > 0 && previous > 0)) return IString();
      if (column == 29) return priceText(last - previous, decimals);
      char buffer[64];
      int length = std::snprintf(buffer, sizeof buffer, "%.2f %%", (last - previous) / previous * 100);
      // A tiny previous close can make the percentage longer than the buffer, so the length is
      // capped at what was actually written.
      return IString(buffer, static_cast<std::size_t>(length) < sizeof buffer ? length : sizeof buffer - 1);
    }
    default:  // 16, 17, 22, 23, 27, 30 and every unknown column
      return IString();
  }
}

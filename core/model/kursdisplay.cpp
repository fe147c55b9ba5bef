// KursClass::asString: the display text of each quote column 0..30. The value
// columns are shared with the keyed quote (quotecolumns.h); the key columns
// here fall back to the stand-in values 16 and 17 when the key has no expiry
// or strike.
#include "displaytext.h"
#include "quotecolumns.h"
#include "zor/identifiers.h"
#include "zor/quoteclasses.h"

namespace zor {

using namespace displaytext;

namespace {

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

}  // namespace

IString KursClass::asString(int column, int format) const {
  const Kurs& k = m_kurs;
  switch (column) {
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
    default:  // value columns; 22, 23, 27, 30 and unknown columns are empty
      return valueColumnText(k.hapl, valuesOf(k), column, format, PercentOrder::divideFirst);
  }
}

}  // namespace zor

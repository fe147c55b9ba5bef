// The value columns of a quote (0 to 20, 28 and 29) shared by the quote
// wrapper (KursClass::asString) and the keyed quote (WPKurs::string). Both
// show the same texts for the same values, with two deliberate differences
// that a caller chooses explicitly:
// - the change in percent (column 28): the wrapper divides the change by the
//   previous close and multiplies by 100, the keyed quote multiplies first;
//   the two orders may differ in the last rounded digit;
// - the time of the last trade (column 8): both write "hh:mm" for format -2
//   and "hh:mm:ss" otherwise from the split hhmmss value.
// The key columns (21, 24, 25, 26) stay with each class. Internal to ZORSTD.
#pragma once

#include "zor/istring.h"
#include "zor/records.h"

namespace zor {

namespace displaytext {

// The 21 values of a quote, aligned (record values are packed and are copied
// out by value before they are formatted).
struct QuoteValues {
  float at[kursValueCount];
};

QuoteValues valuesOf(const Kurs& kurs);

enum class PercentOrder {
  divideFirst,    // (last - previous) / previous * 100, the quote wrapper
  multiplyFirst,  // (last - previous) * 100 / previous, the keyed quote
};

// Text of value column 0..20, 28 or 29 of a quote at venue hapl; "" for a
// value that is not shown and for every other column.
IString valueColumnText(long hapl, const QuoteValues& values, int column, int format, PercentOrder order);

}  // namespace displaytext

}  // namespace zor

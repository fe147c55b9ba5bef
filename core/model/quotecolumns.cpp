// Value columns of quotes and keyed quotes (see quotecolumns.h).
#include "quotecolumns.h"

#include <cstdio>
#include <cstring>

#include "displaytext.h"

namespace zor {

namespace displaytext {

namespace {

bool isGermanSuffixVenue(long hapl) { return hapl == 2 || hapl == 52 || (hapl >= 10 && hapl <= 16); }
bool isIssuerVenue(long hapl) { return hapl == 41 || hapl == 42; }

IString suffixColumn(long hapl, float value) {
  if (!(value > 0)) return IString();
  if (isGermanSuffixVenue(hapl)) return suffixText(integerPart(value));
  if (isIssuerVenue(hapl)) return issuerText(integerPart(value));
  return IString();
}

// Column 3: day + month / 100 as "dd.mm". Server records carry the date with
// 0.005 added (TKR2EK), a rolled-over quote without it (KursClass::reorg), and
// a float holds some of the latter just below the month (6 July as 6.0699997).
// A quarter of a month step absorbs that error and leaves the added half step
// below the next month, so both forms show their own date.
IString dateColumn(float value) {
  if (!(value - 0.005 > 0)) return IString();
  long day = integerPart(value);
  long month = integerPart((value - day) * 100.0 + 0.25);
  char buffer[32];
  int length = std::snprintf(buffer, sizeof buffer, "%02ld.%02ld", day, month);
  return IString(buffer, static_cast<std::size_t>(length));
}

// Column 8: hhmmss as a time.
IString timeColumn(float value, int format) {
  if (!(value > 0)) return IString();
  long t = integerPart(value);
  long hours = t / 10000;
  long minutes = t / 100 - hours * 100;
  long seconds = t - hours * 10000 - minutes * 100;
  return timeText(hours, minutes, seconds, format);
}

IString percentText(double last, double previous, PercentOrder order) {
  double percent = order == PercentOrder::divideFirst ? (last - previous) / previous * 100
                                                      : (last - previous) * 100 / previous;
  char buffer[64];
  int length = std::snprintf(buffer, sizeof buffer, "%.2f %%", percent);
  return IString(buffer, static_cast<std::size_t>(length) < sizeof buffer ? length : sizeof buffer - 1);
}

}  // namespace

QuoteValues valuesOf(const Kurs& kurs) {
  QuoteValues values;
  std::memcpy(values.at, reinterpret_cast<const char*>(&kurs) + offsetof(Kurs, values), sizeof values.at);
  return values;
}

IString valueColumnText(long hapl, const QuoteValues& values, int column, int format, PercentOrder order) {
  int decimals = format == -1 ? venueDecimals(hapl) : format;
  switch (column) {
    case kvPrevClose:
    case kvOpen:
    case kvHigh:
    case kvLow:
    case kvLast:
    case kvBid:
    case kvAsk:
    case kvSettlement:
      return values.at[column] > 0 ? priceText(values.at[column], decimals) : IString();
    case kvPrevVolume:
    case kvLastQuantity:
    case kvVolume:
    case kvBidQuantity:
    case kvAskQuantity:
    case kvOpenInterest:
      return values.at[column] > 0 ? quantityText(values.at[column]) : IString();
    case kvPrevSuffix:
    case kvLastSuffix:
    case kvSecondSuffix:
      return suffixColumn(hapl, values.at[column]);
    case kvPrevDate:
      return dateColumn(values.at[kvPrevDate]);
    case kvTime:
      return timeColumn(values.at[kvTime], format);
    case 28:
    case 29: {
      double last = values.at[kvLast], previous = values.at[kvPrevClose];
      if (!(last > 0 && previous > 0)) return IString();
      return column == 29 ? priceText(last - previous, decimals) : percentText(last, previous, order);
    }
    default:  // 16, 17 and every column that is not a value column
      return IString();
  }
}

}  // namespace displaytext

}  // namespace zor

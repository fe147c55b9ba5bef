// Stem variables of a quote (quote_stems.h).
#include "quote_stems.h"

#include "zor/cp850.h"
#include "zor/quoteclasses.h"
#include "zor/recordfunctions.h"

namespace zor::rexx {

// Turns a server quote record into REXX stem variables and reads its last-trade time as seconds of
// the day. The index in this table is the column number handed to asString, so entries must keep
// their places; column 30 has no tail and is skipped.
const char* const fieldname[31] = {
    "XPREV", "XZUPREV", "XPREVQ", "XPDD",   "XOPPR",    "XDHP",    "XDLP",    "XLTP",
    "XLTT",  "XZULP",   "XLTQ",   "XTTQ",   "XBMBP",    "XBMBQ",   "XBMAP",   "XBMAQ",
    "XMABP", "XMAAP",   "XOIQ",   "XSMP",   "XZUKA",    "XWPKN",   "XSYMBOL", "XNAME",
    "XEXMO", "XEXPR",   "XTABLE", "XTREND", "XPERCENT", "XCHANGE", "",
};

void setQuoteStems(StemWriter& stems, unsigned long entry, const TKR& record) {
  ExtKurs extended;
  TKR2EK(&record, &extended);
  KursStammClass quote(&extended);
  for (int column = 0; column <= 30; ++column) {
    if (fieldname[column][0] == '\0') continue;
    IString text = quote.asString(column, -1);
    if (column == 22 || column == 23) text = cp850ToUtf8(text);
    stems.set(entry, fieldname[column], std::string(text.c_str(), text.length()));
  }
}

long lastTradeSeconds(const TKR& record) {
  double value = record.values[kvTime];
  // NaN fails both comparisons, so only the negated form of the test catches it before the casts.
  if (!(value > 0 && value < 240000)) return -1;  // no time of day (NaN, huge): never converted
  long hours = static_cast<long>(value / 10000);
  // For 93015, hours are 9, minutes 930.15 - 900 cut to 30, and seconds 93015 - 90000 - 3000 = 15,
  // giving 34215.
  long minutes = static_cast<long>(value / 100 - hours * 100);
  long seconds = static_cast<long>(value - hours * 10000 - minutes * 100);
  // The remainder keeps the result below one day: 235960 adds up to 86400 and becomes 0.
  return ((hours * 3600 + minutes * 60 + seconds) % 86400 + 86400) % 86400;
}

}  // namespace zor::rexx

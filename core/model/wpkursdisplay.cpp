// Column texts of keyed quotes: the value columns shared with KursClass
// (quotecolumns.h) with the keyed quote's own percent order, the key columns
// from WPKey, and the symbol and name of WPExtKurs.
#include <cstring>

#include "quotecolumns.h"
#include "zor/wpkurs.h"

namespace zor {

using namespace displaytext;

IString WPKurs::string(long column, long format) const {
  switch (column) {
    case 21:
    case 24:
    case 25:
    case 26:
      return key.string(column, format);
    default: {
      if (column < 0 || column > 30) return IString();
      QuoteValues shown;
      for (unsigned int i = 0; i < kursValueCount; ++i) shown.at[i] = wert(i);
      return valueColumnText(key.hapl, shown, static_cast<int>(column), static_cast<int>(format),
                             PercentOrder::multiplyFirst);
    }
  }
}

IString WPExtKurs::string(long column, long format) const {
  if (column == 22) return IString(symbol, strnlen(symbol, sizeof symbol));
  if (column == 23) return IString(name, strnlen(name, sizeof name));
  return WPKurs::string(column, format);
}

}  // namespace zor

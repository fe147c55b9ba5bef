// The stem variables of one quote: for each display column 0..30 with a
// tail in the fieldname table, stem.n.tail = the column's default text of the
// quote with its master data. Master-data texts (symbol, name) are converted
// from code page 850 to UTF-8.
#pragma once

#include "stem_writer.h"
#include "zor/records.h"

namespace zor::rexx {

// The REXX tail of each display column; an empty entry is skipped.
extern const char* const fieldname[31];
// Variables set for one quote (the non-empty entries of fieldname).
inline constexpr std::size_t quoteVariables = 30;

// Sets the variables of entry n for one server quote record.
void setQuoteStems(StemWriter& stems, unsigned long entry, const TKR& record);

// The last-trade time of a server quote record (column 8, hhmmss) in seconds
// of the day, or -1 when it is not set or no time of day (0 <= hhmmss < 240000).
long lastTradeSeconds(const TKR& record);

}  // namespace zor::rexx

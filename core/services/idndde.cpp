// RequestIDNDDEObject: the DDE data line from the first quote of the reply
// (see zor/idndde.h). Prices have 6 significant digits, counts six decimals,
// both with a decimal comma; what is not there is "#N/A".
#include "zor/idndde.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zor/idate.h"

namespace zor {

namespace {

const char* const notAvailable = "#N/A";

const char* const monthNames[13] = {"",    "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Zero, negative and NaN prices all fail the test and count as not there. 12345.67 becomes
// "12345.7"; decodeData() puts in the comma later.
IString priceText(float value) {
  if (!(value > 0)) return IString(notAvailable);
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", double{value});  // the form of gcvt(value, 6)
  return IString(text);
}

// Unlike a price, a count of 0 is a real value and gives "0.000000". The buffer holds even the
// largest float, which needs 39 digits before the point.
IString countText(float value) {
  if (value < 0) return IString(notAvailable);
  char text[64];
  std::snprintf(text, sizeof text, "%f", double{value});
  return IString(text);
}

// "day:MON:year"; a date later in the year than today belongs to last year.
IString tradeDateText(const Kurs& kurs) {
  int day = kurs.day;
  int month = kurs.month;
  // Without a last price there is no trade to date. The month check also keeps the index into
  // monthNames within 1..12.
  if (!(kurs.values[kvLast] > 0) || day < 1 || day > 31 || month < 1 || month > 12)
    return IString(notAvailable);
  IDate today = IDate::today();
  // The quote carries no year. On 10 January, a trade of 30 December would lie ahead in this year,
  // so it gets the year before; a trade of today keeps this year.
  int year = IDate(today.year(), month, day) <= today ? today.year() : today.year() - 1;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%s:%d", day, monthNames[month], year);
  return IString(text);
}

// "HH:MM" from the last-trade time hhmmss.
IString tradeTimeText(const Kurs& kurs) {
  if (!(kurs.values[kvLast] > 0)) return IString(notAvailable);
  // Written one place in, so that a single-digit hour can get its "0".
  char text[64];
  char* start = text + 1;
  // 93015 becomes "9.301500", then "9:301500", then "09:301500", and the first five characters
  // give "09:30". The seconds are cut off, not rounded.
  std::snprintf(start, sizeof text - 1, "%f", double{kurs.values[kvTime]} / 10000.0);
  char* point = std::strchr(start, '.');
  if (point) *point = ':';
  if (point == start + 1) *--start = '0';
  return IString(start, strnlen(start, 5));
}

}  // namespace

// Only the pointer to the field numbers is kept, so the array must stay valid until decodeData()
// has run. A null array gets the count 0, which keeps the loop there from reading it.
RequestIDNDDEObject::RequestIDNDDEObject(short type, IString text, long, long* fields,
                                         unsigned short fieldCount)
    : RequestKursObject(type, text), m_fields(fields), m_fieldCount(fields ? fieldCount : 0) {}

// The block comes from malloc in RequestKursObject::decodeData(), hence free; it may still be
// null.
RequestIDNDDEObject::~RequestIDNDDEObject() { std::free(m_kursBlock); }

// Gives the raw text with a decimal point. An unknown field number gives "#N/A" instead of
// nothing, so the columns after it keep their places.
IString RequestIDNDDEObject::fieldText(long field, const ExtKurs& quote) const {
  const Kurs& kurs = quote.kurs;
  switch (field) {
    case 3: {
      // The length is bounded by the array, as the name may fill it without a NUL.
      IString name(quote.stamm.name, strnlen(quote.stamm.name, sizeof quote.stamm.name));
      return name.isEmpty() ? IString(" ") : name;
    }
    case 4:
      return reutersNameFromHapl(kurs.hapl);
    case 6:
      return priceText(kurs.values[kvLast]);
    case 12:
      return priceText(kurs.values[kvHigh]);
    case 13:
      return priceText(kurs.values[kvLow]);
    case 16:
      return tradeDateText(kurs);
    case 18:
      return tradeTimeText(kurs);
    case 19:
      return priceText(kurs.values[kvOpen]);
    case 21:
      return priceText(kurs.values[kvPrevClose]);
    case 22:
      return priceText(kurs.values[kvBid]);
    case 25:
      return priceText(kurs.values[kvAsk]);
    case 30:
      return countText(kurs.values[kvBidQuantity]);
    case 31:
      return countText(kurs.values[kvAskQuantity]);
    case 32:
      return countText(kurs.values[kvVolume]);
    case 70:
    case 164:
      return priceText(kurs.values[kvSettlement]);
    case 78:
      return IString(long{kurs.securityNumber});
    case 118:
      return reutersZusatz(kurs);
    default:
      return IString(notAvailable);
  }
}

void RequestIDNDDEObject::decodeData() {
  // Must run first, as it builds m_kursBlock. If it fails or finds no whole record, the line is a
  // single "#N/A", whatever the number of fields, and the error it set stays.
  RequestKursObject::decodeData();
  std::string line;
  if (!m_kursBlock || m_kursBlock->count == 0) {
    line = notAvailable;
  } else {
    ExtKurs quote;
    // Only the first record is used, however many the reply holds.
    std::memcpy(&quote, kursRecords(m_kursBlock), sizeof quote);
    for (unsigned short i = 0; i < m_fieldCount; ++i) {
      std::string text = fieldText(m_fields[i], quote).str();
      if (!text.empty() && text.back() == '.') text.pop_back();
      // Field 3 is the name, whose dots are text and stay; elsewhere "98.5" becomes "98,5".
      if (m_fields[i] != 3)
        for (char& c : text)
          if (c == '.') c = ',';
      // Tabs stand between fields only, so three fields give two tabs.
      if (i > 0) line += '\t';
      line += text;
    }
  }
  // One byte more for the NUL, which the copy takes from c_str(). When memory runs out,
  // m_outputLine is left as it was.
  auto* output = static_cast<char*>(std::malloc(line.size() + 1));
  if (!output) {
    m_error = notEnoughMemory;
    return;
  }
  std::memcpy(output, line.c_str(), line.size() + 1);
  m_outputLine = output;
}

}  // namespace zor

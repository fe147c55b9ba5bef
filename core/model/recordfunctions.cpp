// TKR2EK and the fixed-width date and time texts (see zor/recordfunctions.h).
#include "zor/recordfunctions.h"

#include <cstdio>
#include <cstring>

#include "displaytext.h"

namespace zor {

namespace {

// Each size includes the closing NUL.
constexpr std::size_t floatDateSize = 6;  // "dd.mm"
constexpr std::size_t timeSize = 9;       // "hh:mm:ss"
constexpr std::size_t intDateSize = 11;   // "dd.mm.yyyy"

// A value of a few digits from a record float; out-of-range values are held
// so that the text stays within its buffer.
int field(double value) {
  long part = displaytext::integerPart(value);
  // Limiting to 0..99 keeps each part at two digits, so the texts below are not cut off.
  return static_cast<int>(part < 0 ? 0 : part > 99 ? 99 : part);
}

}  // namespace

extern "C" {

void TKR2EK(const TKR* source, ExtKurs* target) {
  if (!source || !target) return;
  Kurs& kurs = target->kurs;
  kurs.hapl = source->hapl;
  kurs.securityNumber = source->securityNumber;
  kurs.expiryCode = source->expiryCode;
  kurs.strike = source->strike;
  // Bit 1 lets this record's opening price win in KursClass::operator<<, while high and low are
  // still compared with the older quote.
  kurs.flags = 1;
  kurs.month = source->month;
  kurs.day = source->day;
  // A negative auxValue counts as unset, so a merge keeps the older quote's value.
  kurs.auxValue = -1;
  std::memcpy(kurs.values, source->values, sizeof kurs.values);
  // Half a month step keeps truncation from losing a month: 6.07 is held as 6.0699997 and would
  // give month 6, but 6.075 gives 7. An unset -1 becomes -0.995, still negative and so still unset
  // for a merge.
  kurs.values[kvPrevDate] = static_cast<float>(kurs.values[kvPrevDate] + 0.005);

  Stamm& stamm = target->stamm;
  stamm.stammId = source->stammId;
  stamm.securityNumber = source->securityNumber;
  // The symbol is copied at full width and need not end in NUL. StammClass::asString stops at the
  // field width when it reads it.
  std::memcpy(stamm.symbol, source->symbol, sizeof stamm.symbol);
  // The name as a string: up to its NUL, at most 40 characters, rest zeroed.
  std::size_t length = strnlen(source->name, sizeof stamm.name - 1);
  std::memset(stamm.name, 0, sizeof stamm.name);
  std::memcpy(stamm.name, source->name, length);
}

void floatDate2Str(char* buffer, float value) {
  if (!buffer) return;
  // The zero text is written first, so zero, negative and NaN values return with a complete
  // string.
  std::snprintf(buffer, floatDateSize, "00.00");
  if (!(value > 0)) return;
  double shifted = value + 0.005;
  long day = displaytext::integerPart(shifted);
  // For 6.07 the shifted value is 6.075: day 6, and 0.075 * 100 truncates to month 7, giving
  // "06.07".
  std::snprintf(buffer, floatDateSize, "%.02i.%.02i", field(day), field((shifted - day) * 100));
}

void floatTime2Str(char* buffer, float value) {
  if (!buffer) return;
  std::snprintf(buffer, timeSize, "00:00:00");
  if (!(value > 0)) return;
  long t = displaytext::integerPart(value);
  // 93015 splits into 9 hours, 930 - 900 = 30 minutes and 93015 - 90000 - 3000 = 15 seconds.
  long hours = t / 10000;
  long minutes = t / 100 - hours * 100;
  long seconds = t - hours * 10000 - minutes * 100;
  std::snprintf(buffer, timeSize, "%.02i:%.02i:%.02i", field(hours), field(minutes), field(seconds));
}

void intDate2Str(char* buffer, short value) {
  if (!buffer) return;
  // Without the unsigned conversion a value with its top bit set would shift in sign bits and give
  // a negative year.
  auto bits = static_cast<unsigned short>(value);
  if (bits == 0) {
    std::snprintf(buffer, intDateSize, "00.00.0000");
    return;
  }
  // Day in bits 0-4, month in bits 5-8, years since 1980 in bits 9-15: 10649 is 20 * 512 + 12 * 32
  // + 25, shown as "25.12.2000". The largest year is 2107, so the text fits its buffer.
  std::snprintf(buffer, intDateSize, "%.02i.%.02i.%.04i", bits & 0x1F, (bits >> 5) & 0xF, (bits >> 9) + 1980);
}

void intTime2Str(char* buffer, short value) {
  if (!buffer) return;
  auto bits = static_cast<unsigned short>(value);
  // Seconds are stored in steps of two: 19399 is 9 * 2048 + 30 * 32 + 7, shown as "09:30:14". Zero
  // needs no branch of its own, as it already gives "00:00:00".
  std::snprintf(buffer, timeSize, "%.02i:%.02i:%.02i", bits >> 11, (bits >> 5) & 0x3F, (bits & 0x1F) * 2);
}
}

}  // namespace zor

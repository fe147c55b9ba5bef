// KursClass::reorg: the roll-over of a stored quote to a new trading day. The
// day's last price, volume and suffix move into the previous-close columns and
// the day's values are cleared.
#include "zor/quoteclasses.h"

namespace zor {

namespace {

constexpr long haplKeepingLast = 42;

bool isWeekend(const IDate& date) {
  return date.dayOfWeek() == IDate::saturday || date.dayOfWeek() == IDate::sunday;
}

// The first of the given values that is set, or -1.
float firstSet(std::initializer_list<float> candidates) {
  for (float value : candidates) {
    if (value > 0) return value;
  }
  return -1.0f;
}

}  // namespace

int KursClass::reorg(const IDate& date) {
  Kurs& k = m_kurs;
  if (isWeekend(date) || k.day == 0 || k.month == 0) return 0;
  if (k.day == date.dayOfMonth() && k.month == date.monthOfYear()) return 0;

  float previousClose;
  if (k.expiryCode != 0) {
    previousClose = firstSet({k.values[kvSettlement], k.values[kvLast], k.values[kvOpen]});
  } else {
    previousClose = firstSet({k.values[kvLast], k.values[kvOpen]});
    k.values[kvOpenInterest] = -1.0f;
  }
  float previousVolume = firstSet({k.values[kvVolume]});
  float previousSuffix = firstSet({k.values[kvLastSuffix], k.values[kvSecondSuffix]});
  if (previousClose > 0 || previousVolume > 0 || previousSuffix > 0) {
    k.values[kvPrevClose] = previousClose;
    k.values[kvPrevVolume] = previousVolume;
    k.values[kvPrevDate] = static_cast<float>(k.month / 100.0 + k.day);
    k.values[kvPrevSuffix] = previousSuffix;
  }

  if (k.hapl != haplKeepingLast) k.values[kvLast] = -1.0f;
  for (int index : {4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 17, 19, 20}) k.values[index] = -1.0f;
  if (k.hapl != 19 && k.hapl != 20 && k.hapl != 21) k.values[kvExpiryStandIn] = -1.0f;
  k.month = 0;
  k.day = 0;
  return 1;
}

}  // namespace zor

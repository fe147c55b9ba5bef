// Merging a stored (older) quote with a newer one: KursClass, StammClass and
// KursStammClass operators << (the merge as a new object) and <<= (stored).
//
// With its flag bits clear, a newer partial quote keeps the day's higher
// high, lower low and first opening price; a set bit (1 open, 2 high, 4 low)
// lets the newer value win. Unset values (negative) are taken from the older
// quote. The trading day (month, day) becomes today only when something
// changed, and the old trade time stays when neither last price nor volume
// moved. Master data is never combined field by field: the newer replaces it.
#include <cmath>

#include "zor/idate.h"
#include "zor/quoteclasses.h"

namespace zor {

namespace {

constexpr std::uint32_t newerOpenWins = 1;
constexpr std::uint32_t newerHighWins = 2;
constexpr std::uint32_t newerLowWins = 4;

// The middle of bid and ask for a venue that publishes no last price, each
// side taken from the older quote when the newer lacks it.
float derivedLast(const Kurs& older, const Kurs& newer) {
  double bid = newer.values[kvBid] > 0 ? newer.values[kvBid] : older.values[kvBid];
  double ask = newer.values[kvAsk] > 0 ? newer.values[kvAsk] : older.values[kvAsk];
  if (!(bid > 0)) bid = ask;
  if (!(ask > 0)) ask = bid;
  return static_cast<float>(bid + (ask - bid) * 0.5);
}

}  // namespace

KursClass KursClass::operator<<(const Kurs* newer) const {
  KursClass merged(newer);  // a null quote merges the empty quote
  const Kurs& o = m_kurs;
  Kurs& n = merged.m_kurs;
  bool changed = false;
  bool lastChanged = false;

  const float newerLast = n.values[kvLast];
  if (!(newerLast > 0) && (n.values[kvBid] > 0 || n.values[kvAsk] > 0) && merged.hasHaplWithoutLast()) {
    n.values[kvLast] = derivedLast(o, n);
    changed = true;
  }

  const float last = n.values[kvLast];
  if (last > 0) {
    if (!(n.values[kvHigh] > 0)) n.values[kvHigh] = last;
    if (!(n.values[kvLow] > 0)) n.values[kvLow] = last;
    if (!(n.values[kvOpen] > 0)) n.values[kvOpen] = last;
    if (last != o.values[kvLast]) lastChanged = true;
  }
  // -1 hands the value back to the older quote in the value loop below.
  if (!(n.flags & newerHighWins) && o.values[kvHigh] > 0 && o.values[kvHigh] > n.values[kvHigh])
    n.values[kvHigh] = -1.0f;
  if (!(n.flags & newerLowWins) && o.values[kvLow] > 0 && o.values[kvLow] < n.values[kvLow])
    n.values[kvLow] = -1.0f;
  if (!(n.flags & newerOpenWins) && o.values[kvOpen] > 0) n.values[kvOpen] = -1.0f;

  const float volume = n.values[kvVolume];
  if (volume >= 0 && volume > o.values[kvVolume]) lastChanged = true;
  if (lastChanged)
    changed = true;
  else
    n.values[kvTime] = o.values[kvTime];

  n.flags |= o.flags;
  for (int i = 0; i < kursValueCount; ++i) {
    const float value = n.values[i];
    if (value < 0)
      n.values[i] = o.values[i];
    else if (value != o.values[i])
      changed = true;  // 0 and NaN count as new values here
  }
  if (changed) {
    const IDate today = IDate::today();
    n.month = static_cast<std::uint8_t>(today.monthOfYear());
    n.day = static_cast<std::uint8_t>(today.dayOfMonth());
  }
  if (n.auxValue < 0) n.auxValue = o.auxValue;
  return merged;
}

KursClass KursClass::operator<<(const Kurs& newer) const { return *this << &newer; }
KursClass KursClass::operator<<(const KursClass* newer) const {
  return *this << (newer ? newer->kurs() : nullptr);
}
KursClass KursClass::operator<<(const KursClass& newer) const { return *this << newer.kurs(); }

KursClass& KursClass::operator<<=(const Kurs* newer) { return *this = *this << newer; }
KursClass& KursClass::operator<<=(const Kurs& newer) { return *this = *this << &newer; }
KursClass& KursClass::operator<<=(const KursClass* newer) { return *this = *this << newer; }
KursClass& KursClass::operator<<=(const KursClass& newer) { return *this = *this << newer.kurs(); }

StammClass StammClass::operator<<(const StammClass* newer) const { return StammClass(newer); }
StammClass StammClass::operator<<(const StammClass& newer) const { return StammClass(newer); }
StammClass StammClass::operator<<(const Stamm* newer) const { return StammClass(newer); }
StammClass StammClass::operator<<(const Stamm& newer) const { return StammClass(newer); }

StammClass& StammClass::operator<<=(const StammClass* newer) { return *this = newer; }
StammClass& StammClass::operator<<=(const StammClass& newer) { return *this = newer; }
StammClass& StammClass::operator<<=(const Stamm* newer) { return *this = newer; }
StammClass& StammClass::operator<<=(const Stamm& newer) { return *this = newer; }

// The quotes merge; the newer master data replaces the stored one only when it
// belongs to the newer quote (same security number).
KursStammClass KursStammClass::operator<<(const KursStammClass* newer) const {
  KursStammClass merged(*this);
  if (newer) {
    merged.KursClass::operator<<=(static_cast<const KursClass&>(*newer));
    if (newer->stamm()->securityNumber == newer->kurs()->securityNumber)
      merged.StammClass::operator=(static_cast<const StammClass&>(*newer));
  }
  return merged;
}

KursStammClass KursStammClass::operator<<(const ExtKurs* newer) const {
  KursStammClass merged(*this);
  if (newer) {
    merged.KursClass::operator<<=(newer->kurs);
    if (newer->stamm.securityNumber == newer->kurs.securityNumber) merged.StammClass::operator=(newer->stamm);
  }
  return merged;
}

KursStammClass KursStammClass::operator<<(const KursStammClass& newer) const { return *this << &newer; }
KursStammClass KursStammClass::operator<<(const ExtKurs& newer) const { return *this << &newer; }

KursStammClass& KursStammClass::operator<<=(const KursStammClass* newer) { return *this = *this << newer; }
KursStammClass& KursStammClass::operator<<=(const KursStammClass& newer) { return *this = *this << &newer; }
KursStammClass& KursStammClass::operator<<=(const ExtKurs* newer) { return *this = *this << newer; }
KursStammClass& KursStammClass::operator<<=(const ExtKurs& newer) { return *this = *this << &newer; }

}  // namespace zor

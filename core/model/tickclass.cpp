// TickClass: construction, copying and the conversion of a quote into a tick.
#include "zor/tickclass.h"

#include <cstring>

#include "displaytext.h"
#include "zor/idate.h"

namespace zor {

namespace {

// Date and time start at zero, but the five float fields start at -1, because 0 would pass for a
// real value.
Tick defaultTick() {
  Tick tick;
  std::memset(&tick, 0, sizeof tick);
  tick.price = tick.quantity = tick.volume = tick.bid = tick.ask = -1.0f;
  return tick;
}

}  // namespace

TickClass::TickClass() : m_tick(defaultTick()) {}
// The default tick comes first because assigning a null pointer changes nothing; without it a null
// source would leave an all-zero or undefined tick.
TickClass::TickClass(const Kurs* kurs) : m_tick(defaultTick()) { *this = kurs; }
TickClass::TickClass(const Kurs& kurs) : m_tick(defaultTick()) { *this = kurs; }
TickClass::TickClass(const KursClass* kurs) : m_tick(defaultTick()) { *this = kurs; }
TickClass::TickClass(const KursClass& kurs) : m_tick(defaultTick()) { *this = kurs; }
TickClass::TickClass(const Tick* tick) : m_tick(defaultTick()) { *this = tick; }
TickClass::TickClass(const Tick& tick) : m_tick(tick) {}
TickClass::TickClass(const TickClass* other) : m_tick(defaultTick()) { *this = other; }
TickClass::TickClass(const TickClass& other) : m_tick(other.m_tick) {}
TickClass::~TickClass() = default;

Tick* TickClass::tick() { return &m_tick; }
TickClass::operator Tick*() { return &m_tick; }

TickClass& TickClass::operator=(const Tick* tick) {
  // memmove allows the source to be this object's own record, as handed out by tick().
  if (tick) std::memmove(&m_tick, tick, sizeof m_tick);
  return *this;
}

TickClass& TickClass::operator=(const Tick& tick) { return *this = &tick; }
// The conditional has the type of a Tick pointer even for null, so this picks the Tick overload,
// which ignores null.
TickClass& TickClass::operator=(const TickClass* other) { return *this = other ? &other->m_tick : nullptr; }
TickClass& TickClass::operator=(const TickClass& other) { return *this = &other.m_tick; }

TickClass& TickClass::operator=(const Kurs* kurs) {
  if (kurs) convert(*kurs);
  return *this;
}

TickClass& TickClass::operator=(const Kurs& kurs) { return *this = &kurs; }
TickClass& TickClass::operator=(const KursClass* kurs) { return *this = kurs ? kurs->kurs() : nullptr; }
TickClass& TickClass::operator=(const KursClass& kurs) { return *this = kurs.kurs(); }

// The tick is dated today; its time comes from the quote's trade time hhmmss
// (midnight when the quote has none).
void TickClass::convert(const Kurs& kurs) {
  // Read once, so that day, month and year belong to the same date even if midnight passes during
  // the conversion.
  IDate today = IDate::today();
  m_tick.day = static_cast<std::uint8_t>(today.dayOfMonth());
  m_tick.month = static_cast<std::uint8_t>(today.monthOfYear());
  // Stored as years since 1900: 2024 becomes 124, and a byte reaches as far as 2155.
  m_tick.year = static_cast<std::uint8_t>(today.year() - 1900);
  float time = kurs.values[kvTime];
  // The comparison is false for -1 and for NaN as well, so both become midnight.
  long t = time > 0 ? displaytext::integerPart(time) : 0;
  // 93015 splits into hour 9, minute 30 and second 15.
  m_tick.hour = static_cast<std::uint8_t>(t / 10000);
  m_tick.minute = static_cast<std::uint8_t>((t / 100) % 100);
  m_tick.second = static_cast<std::uint8_t>(t % 100);
  // These five are copied unchanged, so a value of -1 in the quote is still -1 in the tick.
  m_tick.price = kurs.values[kvLast];
  m_tick.quantity = kurs.values[kvLastQuantity];
  m_tick.volume = kurs.values[kvVolume];
  m_tick.bid = kurs.values[kvBid];
  m_tick.ask = kurs.values[kvAsk];
}

}  // namespace zor

// WPKurs and WPExtKurs: keyed quotes refreshed from incoming Kurs records by
// the keyed-quote update rules, with the derived last price and the filling
// of open, high and low from it.
#include "zor/wpkurs.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "zor/identifiers.h"

namespace zor {

namespace {

constexpr std::uint32_t keepOpenFlag = 1;
constexpr std::uint32_t highOutwardsFlag = 2;
constexpr std::uint32_t lowOutwardsFlag = 4;

// Set for the keyed quote's derivations: greater than 0 or not a number.
bool isSetOrNaN(float value) { return value > 0 || std::isnan(value); }
bool isUnsetNumber(float value) { return !(value > 0) && !std::isnan(value); }

// A text field of a record into a field of the same width, up to its NUL and
// always terminated.
template <std::size_t N>
void copyText(char (&target)[N], const char (&source)[N]) {
  std::size_t length = strnlen(source, N - 1);
  std::memcpy(target, source, length);
  std::memset(target + length, 0, N - length);
}

}  // namespace

WPKurs::WPKurs() : WPKurs(WPKey()) {}

WPKurs::WPKurs(const WPKey& key_) : key(key_) { resetKurs(); }

float WPKurs::wert(unsigned int index) const {
  if (index >= kursValueCount) {
    std::fprintf(stderr, "WPKurs::wert: ungültiger Index %i.\n", static_cast<int>(index));
    return -1.0f;
  }
  return values[index];
}

void WPKurs::setKurs(const Kurs& kurs) {
  for (int i = 0; i < kursValueCount; ++i) values[i] = kurs.values[i];
  if (isUnsetNumber(kurs.values[kvLast])) setLastFromBidAndAsk();
}

void WPKurs::updateKurs(const Kurs& kurs) {
  const std::uint32_t flags = kurs.flags;
  for (int i = 0; i < kursValueCount; ++i) {
    const float incoming = kurs.values[i];
    float& stored = values[i];
    switch (i) {
      case kvOpen:
        if (incoming > 0 && !(isSetOrNaN(stored) && (flags & keepOpenFlag))) stored = incoming;
        break;
      case kvHigh:  // no test that the incoming high is set
        if (stored < incoming || !(flags & highOutwardsFlag)) stored = incoming;
        break;
      case kvLow:
        if (incoming > 0 && (stored > incoming || !(flags & lowOutwardsFlag))) stored = incoming;
        break;
      default:
        if (incoming > 0) stored = incoming;
        break;
    }
  }
  if (isUnsetNumber(kurs.values[kvLast])) setLastFromBidAndAsk();
  setOpenHighLowFromLast();
}

void WPKurs::setLastFromBidAndAsk() {
  if (!HaPlId::isHaplWithoutLast(key.hapl)) return;
  const float bid = values[kvBid], ask = values[kvAsk];
  const bool hasBid = isSetOrNaN(bid), hasAsk = isSetOrNaN(ask);
  if (hasBid && hasAsk)
    values[kvLast] = static_cast<float>((static_cast<double>(bid) + ask) * 0.5);
  else if (hasAsk)
    values[kvLast] = ask;
  else if (hasBid)
    values[kvLast] = bid;
}

void WPKurs::setOpenHighLowFromLast() {
  const float last = values[kvLast];
  if (isUnsetNumber(last)) return;
  if (isUnsetNumber(values[kvOpen])) values[kvOpen] = last;
  if (values[kvHigh] < last) values[kvHigh] = last;
  if (values[kvLow] > last) values[kvLow] = last;
}

void WPKurs::resetKurs() {
  for (float& value : values) value = -1.0f;
}

WPExtKurs::WPExtKurs() : WPExtKurs(WPKey()) {}

WPExtKurs::WPExtKurs(const WPKey& key_) : WPKurs(key_), symbol(), name() {}

WPExtKurs::WPExtKurs(const WPKurs& kurs) : WPKurs(kurs), symbol(), name() {}

void WPExtKurs::setStamm(const Stamm& stamm) {
  if (stamm.securityNumber != key.securityNumber) return;
  copyText(symbol, stamm.symbol);
  copyText(name, stamm.name);
}

void WPExtKurs::setExtKurs(const ExtKurs& extKurs) {
  setKurs(extKurs.kurs);
  setStamm(extKurs.stamm);
}

void WPExtKurs::updateExtKurs(const ExtKurs& extKurs) {
  updateKurs(extKurs.kurs);
  setStamm(extKurs.stamm);
}

}  // namespace zor

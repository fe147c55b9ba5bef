// KursClass: construction, assignment with the last-price rule, comparison.
#include <cmath>
#include <cstring>

#include "zor/identifiers.h"
#include "zor/quoteclasses.h"

namespace zor {

namespace {

// Holds one quote record and funnels construction from a record, copying and assignment through
// assign, which may fill in a missing last price. Prices count as present only when above 0, so
// emptyKurs marks all values with -1 and clears the date, which reorg reads as nothing to roll
// over. Null pointers are accepted throughout: a constructor then leaves the empty record, an
// assignment changes nothing and a comparison gives 0.
Kurs emptyKurs(long hapl, long securityNumber, long expiryCode, long strike) {
  Kurs kurs;
  kurs.hapl = static_cast<std::int32_t>(hapl);
  kurs.securityNumber = static_cast<std::int32_t>(securityNumber);
  kurs.expiryCode = static_cast<std::int32_t>(expiryCode);
  kurs.strike = static_cast<std::int32_t>(strike);
  kurs.flags = 0;
  kurs.month = 0;
  kurs.day = 0;
  kurs.auxValue = -1;
  for (int i = 0; i < kursValueCount; ++i) kurs.values[i] = -1.0f;
  return kurs;
}

// Month and day are left out, so records that differ only in their date compare equal.
bool sameQuote(const Kurs& a, const Kurs& b) {
  if (a.hapl != b.hapl || a.securityNumber != b.securityNumber || a.expiryCode != b.expiryCode ||
      a.strike != b.strike || a.flags != b.flags || a.auxValue != b.auxValue) {
    return false;
  }
  for (int i = 0; i < kursValueCount; ++i) {
    if (a.values[i] != b.values[i]) return false;  // compared as floats: NaN is never equal
  }
  return true;
}

}  // namespace

KursClass::KursClass(long hapl, long securityNumber, long expiryCode, long strike)
    : m_kurs(emptyKurs(hapl, securityNumber, expiryCode, strike)) {}

KursClass::KursClass(const Kurs* kurs) : m_kurs(emptyKurs(-1, -1, -1, -1)) {
  if (kurs) assign(*kurs);
}

KursClass::KursClass(const KursClass* other) : m_kurs(emptyKurs(-1, -1, -1, -1)) {
  if (other) assign(*other->kurs());
}

// The record needs no empty values first, because assign overwrites all of it.
KursClass::KursClass(const Kurs& kurs) : m_kurs() { assign(kurs); }

KursClass::KursClass(const KursClass& other) : m_kurs() { assign(*other.kurs()); }

KursClass::~KursClass() = default;

Kurs* KursClass::kurs() { return &m_kurs; }

// Changes made through this pointer bypass assign, so no last price is derived from them.
KursClass::operator Kurs*() { return &m_kurs; }

KursClass& KursClass::operator=(const Kurs* kurs) {
  if (kurs) assign(*kurs);
  return *this;
}

KursClass& KursClass::operator=(const KursClass* other) {
  if (other) assign(*other->kurs());
  return *this;
}

KursClass& KursClass::operator=(const Kurs& kurs) {
  assign(kurs);
  return *this;
}

KursClass& KursClass::operator=(const KursClass& other) {
  assign(*other.kurs());
  return *this;
}

int KursClass::operator==(const Kurs* kurs) const { return kurs && sameQuote(m_kurs, *kurs); }
int KursClass::operator==(const Kurs& kurs) const { return sameQuote(m_kurs, kurs); }
int KursClass::operator==(const KursClass* other) const { return other && sameQuote(m_kurs, *other->kurs()); }
int KursClass::operator==(const KursClass& other) const { return sameQuote(m_kurs, *other.kurs()); }

int KursClass::hasHaplWithoutLast() const { return HaPlId::isHaplWithoutLast(m_kurs.hapl); }

// Copies the record (also onto itself) and derives the last price from bid and
// ask at a venue that publishes none of its own.
void KursClass::assign(const Kurs& kurs) {
  // The copy comes first because hasHaplWithoutLast reads the venue from m_kurs, which must
  // already be the new one.
  std::memmove(&m_kurs, &kurs, sizeof m_kurs);
  float last = m_kurs.values[kvLast];
  float bid = m_kurs.values[kvBid];
  float ask = m_kurs.values[kvAsk];
  // A NaN last price is kept as it is; only a zero or negative one is replaced, and only if both
  // sides are set. At venue 5, bid 10 and ask 12 give 11. Copying the result again changes
  // nothing, since its last price is now above 0.
  if (!(last > 0) && !std::isnan(last) && bid > 0 && ask > 0 && hasHaplWithoutLast()) {
    m_kurs.values[kvLast] = static_cast<float>(bid + (ask - bid) * 0.5);
  }
}

}  // namespace zor

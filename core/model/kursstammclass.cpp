// KursStammClass: a quote and its master data; each part keeps its own class's
// assignment rules.
#include "zor/quoteclasses.h"

namespace zor {

// Joins a quote and its master data in one object by inheriting from KursClass and StammClass.
// Construction and assignment pass each part to its own base, so the last-price rule of KursClass
// also applies here. Assigning a bare Kurs or Stamm replaces just that half, and asString picks
// the half that supplies a column.
KursStammClass::KursStammClass(long hapl, long securityNumber, long expiryCode, long strike)
    : KursClass(hapl, securityNumber, expiryCode, strike), StammClass() {}

KursStammClass::KursStammClass(const ExtKurs* extKurs)
    : KursClass(extKurs ? &extKurs->kurs : nullptr), StammClass(extKurs ? &extKurs->stamm : nullptr) {}

// A null other stays null through both casts, so each base handles it in its own constructor.
KursStammClass::KursStammClass(const KursStammClass* other)
    : KursClass(static_cast<const KursClass*>(other)), StammClass(static_cast<const StammClass*>(other)) {}

KursStammClass::KursStammClass(const KursStammClass& other)
    : KursClass(static_cast<const KursClass&>(other)), StammClass(static_cast<const StammClass&>(other)) {}

KursStammClass::~KursStammClass() = default;

KursStammClass& KursStammClass::operator=(const KursStammClass* other) {
  if (other) *this = *other;
  return *this;
}

KursStammClass& KursStammClass::operator=(const KursStammClass& other) {
  KursClass::operator=(static_cast<const KursClass&>(other));
  StammClass::operator=(static_cast<const StammClass&>(other));
  return *this;
}

KursStammClass& KursStammClass::operator=(const ExtKurs* extKurs) {
  if (extKurs) *this = *extKurs;
  return *this;
}

KursStammClass& KursStammClass::operator=(const ExtKurs& extKurs) {
  KursClass::operator=(extKurs.kurs);
  StammClass::operator=(extKurs.stamm);
  return *this;
}

// The master data stays even if the new quote belongs to another security; the caller must assign
// a matching Stamm. Null is handled by KursClass.
KursStammClass& KursStammClass::operator=(const Kurs* kurs) {
  KursClass::operator=(kurs);
  return *this;
}

KursStammClass& KursStammClass::operator=(const Kurs& kurs) {
  KursClass::operator=(kurs);
  return *this;
}

KursStammClass& KursStammClass::operator=(const Stamm* stamm) {
  if (stamm) StammClass::operator=(stamm);
  return *this;
}

KursStammClass& KursStammClass::operator=(const Stamm& stamm) {
  StammClass::operator=(stamm);
  return *this;
}

IString KursStammClass::asString(int column, int format) const {
  // Without master text these columns show the security number (column 21), so a quote with number
  // 710000 still reads "710000" instead of a blank.
  if (column == 22 || column == 23) {
    IString text = StammClass::asString(column, format);
    return text.isEmpty() ? KursClass::asString(21, format) : text;
  }
  return KursClass::asString(column, format);
}

}  // namespace zor

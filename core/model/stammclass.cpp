// StammClass: master data with its validity rules, and its column texts.
#include <cstring>

#include "zor/quoteclasses.h"

namespace zor {

namespace {

// A text field up to its NUL, never beyond its width.
IString fieldText(const char* field, std::size_t width) { return IString(field, strnlen(field, width)); }

}  // namespace

StammClass::StammClass() : m_stamm() { clear(-1); }

StammClass::StammClass(const Stamm* stamm) : m_stamm() {
  // Null is handled here because the assignment would clear with security number 0, while an
  // object constructed from nothing carries -1.
  if (stamm)
    *this = stamm;
  else
    clear(-1);
}

StammClass::StammClass(const StammClass* other) : m_stamm() {
  if (other)
    *this = other;
  else
    clear(-1);
}

StammClass::StammClass(const Stamm& stamm) : m_stamm() { *this = stamm; }

StammClass::StammClass(const StammClass& other) : m_stamm() { *this = other; }

StammClass::~StammClass() = default;

// Writes through this pointer bypass the checks of the assignments, so isValid looks at the
// current fields each time.
StammClass::operator Stamm*() { return &m_stamm; }

StammClass& StammClass::operator=(const Stamm* stamm) {
  // A record failing either test is not copied in part: the object is cleared, and its former
  // contents are lost. memmove permits a source that is this object's own record.
  if (stamm && stamm->stammId >= 0 && stamm->securityNumber > 0)
    std::memmove(&m_stamm, stamm, sizeof m_stamm);
  else
    clear(0);
  return *this;
}

StammClass& StammClass::operator=(const Stamm& stamm) { return *this = &stamm; }

StammClass& StammClass::operator=(const StammClass* other) {
  // Tests stammId alone, unlike the assignment from a Stamm, so a record with stammId 0 and
  // security number 0 is copied although isValid rejects it. A cleared source arrives with
  // security number 0, even if it held -1.
  if (other && other->m_stamm.stammId >= 0)
    std::memmove(&m_stamm, &other->m_stamm, sizeof m_stamm);
  else
    clear(0);
  return *this;
}

StammClass& StammClass::operator=(const StammClass& other) { return *this = &other; }

bool StammClass::isValid() const { return m_stamm.stammId >= 0 && m_stamm.securityNumber > 0; }

// stammId -1 makes the object invalid whatever number is passed, and the zero fill leaves symbol
// and name as empty texts.
void StammClass::clear(std::int32_t securityNumber) {
  std::memset(&m_stamm, 0, sizeof m_stamm);
  m_stamm.stammId = -1;
  m_stamm.securityNumber = securityNumber;
}

IString StammClass::asString(int column, int /*format*/) const {
  if (!isValid()) return IString();
  switch (column) {
    case 21:
      return IString(static_cast<long>(m_stamm.securityNumber));
    case 22:
      return fieldText(m_stamm.symbol, sizeof m_stamm.symbol);
    case 23:
      return fieldText(m_stamm.name, sizeof m_stamm.name);
    default:
      return IString();
  }
}

}  // namespace zor

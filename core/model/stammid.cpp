// StammId and its venue cursor over the constant venue lists.
#include "resourcetext.h"
#include "venuetables.h"
#include "zor/identifiers.h"

namespace zor {

namespace {
// One past the last real group, so groupStart needs an entry at this index too.
constexpr long emptyGroup = venuetables::groupCount;  // the pseudo-group 80
}

StammId::StammId(const HaPlId& hapl) : m_id(hapl.stammId()) {}

int StammId::isReutersOnly() const { return venuetables::isReutersOnlyGroup(m_id); }

int StammId::isZorOnly() const { return venuetables::isZorOnlyGroup(m_id); }

IString StammId::asString(int /*format*/) const {
  // The pseudo-group has no text and is excluded here; group 5 loads resource 3805.
  if (m_id < 0 || m_id >= venuetables::groupCount) return IString();
  return resourceText(3800 + static_cast<unsigned long>(m_id));
}

// The venue comes from the list the cursor chose when it was built; this object's own group is not
// consulted.
HaPlId StammId::HaPlIdAt(const HaPlIdCursor& cursor) const {
  if (!cursor.isValid()) return HaPlId(0);
  return HaPlId(cursor.m_list[cursor.m_position]);
}

StammId::HaPlIdCursor::HaPlIdCursor(StammId* group) : m_list(nullptr), m_position(0) {
  long value = group ? static_cast<long>(*group) : emptyGroup;
  if (value < 0 || value >= venuetables::groupCount) {
    value = emptyGroup;
    // The caller's group is changed as well, so that it agrees with the list the cursor walks.
    if (group) *group = StammId(emptyGroup);
  }
  m_list = venuetables::groupVenueLists + venuetables::derivedTables().groupStart[value];
}

StammId::HaPlIdCursor::~HaPlIdCursor() = default;

int StammId::HaPlIdCursor::setToFirst() {
  m_position = 0;
  return 1;
}

// Returns 1 even when the step lands on the closing -1, so a loop must test isValid before using
// the position.
int StammId::HaPlIdCursor::setToNext() {
  if (!isValid()) return 0;
  ++m_position;  // at most onto the closing -1 of the list
  return 1;
}

int StammId::HaPlIdCursor::isValid() const {
  // The position is tested before the list is read, since invalidate sets it to -1. setToFirst
  // makes such a cursor usable again.
  return m_list != nullptr && m_position >= 0 && m_list[m_position] >= 0;
}

void StammId::HaPlIdCursor::invalidate() { m_position = -1; }

}  // namespace zor

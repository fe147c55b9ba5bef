// HaPlId: venue properties from the constant venue tables.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "resourcetext.h"
#include "venuetables.h"
#include "zor/identifiers.h"

namespace zor {

namespace {

// Answers questions about a venue number from constant tables: its type and group, its
// market-depth venues, its display name and a few yes-or-no properties. The property checks are
// linear searches that take the number as an argument, so expiryText and KursClass can ask without
// building a HaPlId. Unknown numbers get a neutral answer such as 0, an empty text or a list
// holding only -1.
constexpr long firstVenue = 1;
constexpr long lastVenue = 183;

template <std::size_t N>
int isIn(const long (&table)[N], long value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// Market-depth venue lists, the venue itself first, each closed by -1.
constexpr long depth1[] = {1, 180, 181, 182, 183, -1};
constexpr long depth3[] = {3, 104, 105, 106, 107, -1};
constexpr long depth88[] = {88, 89, 90, 91, 92, -1};
constexpr long depth96[] = {96, 99, 100, 101, 102, 103, -1};
constexpr long depth115[] = {115, 116, 117, -1};
constexpr long noDepth[] = {-1};

struct DepthList {
  const long* venues;
  std::size_t count;
};

template <std::size_t N>
constexpr DepthList depthList(const long (&venues)[N]) {
  // N is deduced from the array and includes the closing -1, so copying count elements keeps the
  // terminator.
  return {venues, N};
}

DepthList depthListOf(long hapl) {
  switch (hapl) {
    case 1:
      return depthList(depth1);
    case 3:
      return depthList(depth3);
    case 88:
      return depthList(depth88);
    case 96:
      return depthList(depth96);
    case 115:
      return depthList(depth115);
    default:
      return depthList(noDepth);
  }
}

}  // namespace

long HaPlId::type() const { return venuetables::venueType(m_id); }

StammId HaPlId::stammId() const {
  // m_id indexes the group table directly, so the range test has to come first.
  if (m_id < 0 || m_id >= venuetables::venueLimit) return StammId(-1);
  return StammId(venuetables::derivedTables().venueGroup[m_id]);
}

// The caller owns the returned array and must release it with free, not delete[]. Read it up to
// the -1, as no length is returned; a venue without a list yields just that -1. The result is null
// if malloc fails.
long* HaPlId::marketDepthHapls() const {
  DepthList list = depthListOf(m_id);
  auto* copy = static_cast<long*>(std::malloc(list.count * sizeof(long)));
  if (copy) std::memcpy(copy, list.venues, list.count * sizeof(long));
  return copy;
}

int HaPlId::hasPutCallRatio(long hapl) {
  static constexpr long venues[] = {1, 4, 8};
  return isIn(venues, hapl);
}

int HaPlId::hasMarketDepth(long hapl) {
  static constexpr long venues[] = {1, 3, 32, 96, 115};
  return isIn(venues, hapl);
}

// KursClass::assign relies on this list to decide where a last price is derived from bid and ask.
int HaPlId::isHaplWithoutLast(long hapl) {
  static constexpr long venues[] = {5, 7, 18, 19, 21, 41, 42, 57, 59, 62, 94, 112, 113, 119};
  return isIn(venues, hapl);
}

int HaPlId::isOptionUSA(long hapl) {
  static constexpr long venues[] = {44, 45, 49, 50, 51};
  return isIn(venues, hapl);
}

IString HaPlId::asString(int format) const {
  if (m_id < firstVenue || m_id > lastVenue) return IString();
  auto id = static_cast<unsigned long>(m_id);
  // The two texts sit 200 ids apart: venue 5 joins 3005 and 3205 for format -3, and uses 3205
  // alone otherwise.
  if (format == -3) return resourceText(3000 + id) + resourceText(3200 + id);
  return resourceText(3200 + id);
}

}  // namespace zor

// Reference data of venues and master-data groups (see venuetables.h).
#include "venuetables.h"

#include <algorithm>
#include <iterator>

namespace zor {

namespace venuetables {

// clang-format off
constexpr long groupVenueLists[] = {
    2, 3, 10, 11, 12, 13, 14, 15, 16, 17, 30, 52, 53, 58, 104, 105, 106, 107, 110, 119, -1,  // 0
    5, 7, -1, 9, 18, 75, -1, 25, 71, -1, 22, 24, 79, -1,                                      // 1-4
    34, 35, 36, 37, 38, 39, 40, 43, -1, 47, -1, 54, 60, 64, -1, 63, 72, -1,                  // 5-8
    120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, -1,                     // 9
    65, -1, 66, -1, 67, -1, 68, -1, 69, -1, 70, -1, 6, 95, -1, 4, -1, 33, -1, 8, -1,         // 10-19
    44, -1, 45, -1, 49, -1, 46, -1, 48, -1, 23, -1,                                          // 20-25
    1, 180, 181, 182, 183, -1, 19, -1, 20, -1, 21, -1, 26, -1, 27, -1, 28, -1, 29, -1,       // 26-33
    -1, 31, -1, -1, -1,                                                                      // 34-37
    32, 88, 89, 90, 91, 92, -1, 41, -1, 42, -1, 50, -1, 51, -1, 55, -1, 56, -1, 57, -1,      // 38-45
    59, 62, 94, -1, 61, 93, -1, 78, -1, 73, -1,                                              // 46-49
    74, -1, 80, -1, 81, -1, 82, 108, 109, -1, 83, -1, 84, -1, 85, -1, 86, -1, 76, 77, -1,    // 50-58
    87, -1,                                                                                  // 59
    44, -1, 45, -1, 49, -1, 46, -1, 48, -1, 47, -1, 50, -1, 51, -1, -1, -1, -1, 73, -1,      // 60-71
    96, 99, 100, 101, 102, 103, -1, 97, 118, -1, 98, -1, 111, -1, 112, -1, 113, -1,          // 72-77
    114, -1, 115, 116, 117, -1,                                                              // 78-79
    -1,                                                                                      // 80
};
// clang-format on

namespace {

// Counts the -1 entries at compile time. An empty list still has its own mark, so two marks in a
// row count as two.
constexpr long closingMarks() {
  long count = 0;
  for (long v : groupVenueLists) count += v == -1;
  return count;
}
// build() finds the lists by their marks alone, so a missing or extra -1 would shift the number of
// each later group. 80 groups plus the empty one need 81 marks.
static_assert(closingMarks() == groupCount + 1, "one closed list per group plus the empty group 80");
// build() uses the listed values as indexes into venueGroup without a check of its own, so a value
// past the array has to be stopped here.
constexpr bool allVenuesInRange() {
  for (long v : groupVenueLists) {
    if (v < -1 || v >= venueLimit) return false;
  }
  return true;
}
static_assert(allVenuesInRange(), "lists name venues 0..183 only");

constexpr long reutersOnly[] = {46, 47, 48, 49, 50, 60, 61, 62, 63, 64, 65, 66, 67, 73, 75};
constexpr long zorOnly[] = {1, 6, 16, 20, 21, 22, 23, 24, 41, 42, 72, 74};

// Linear search, so the tables need no particular order; N follows the array when entries are
// added.
template <std::size_t N>
bool contains(const long (&table)[N], long value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// One pass over the lists: group 0 has 20 venues at 0..19 and its mark at 20, so group 1 starts at
// 21. Venues that no counted group lists keep -1.
DerivedTables build() {
  DerivedTables tables;
  std::fill(std::begin(tables.groupStart), std::end(tables.groupStart), -1);
  std::fill(std::begin(tables.venueGroup), std::end(tables.venueGroup), -1);
  long index = 0;
  for (long group = 0; group < groupCount; ++group) {
    tables.groupStart[group] = index;
    // Some venues stand in two groups: 44 is in group 20 and again in group 60. Skipping the
    // groups of reutersOnly keeps venueGroup[44] at 20, where the later group would otherwise
    // overwrite it.
    bool counts = !isReutersOnlyGroup(group);
    for (; groupVenueLists[index] != -1; ++index) {
      if (counts) tables.venueGroup[groupVenueLists[index]] = group;
    }
    ++index;  // over the closing -1
  }
  // The index now stands on the last -1, so a reader starting at group 80 finds an empty list.
  tables.groupStart[groupCount] = index;
  return tables;
}

}  // namespace

// A result of -1 has two sources: a venue out of range or one listed in typeMinusOne. Venue 104
// gives 2, and venue 2, found in no rule, gives 0.
long venueType(long venue) {
  if (venue < 0 || venue >= venueLimit) return -1;
  static constexpr long typeMinusOne[] = {0, 17, 25, 89, 90, 91, 92, 110, 116, 117};
  static constexpr long typeOne[] = {1, 4, 8, 23, 33, 44, 45, 49, 50, 51, 55, 56, 81, 84, 85, 87, 115};
  if (contains(typeMinusOne, venue)) return -1;
  if (contains(typeOne, venue)) return 1;
  if ((venue >= 99 && venue <= 109) || venue >= 180) return 2;
  return 0;
}

const DerivedTables& derivedTables() {
  static const DerivedTables tables = build();  // initialised once, thread-safe
  return tables;
}

// Numbers outside 0..79 are accepted and give false.
bool isReutersOnlyGroup(long group) { return contains(reutersOnly, group); }
bool isZorOnlyGroup(long group) { return contains(zorOnly, group); }

}  // namespace venuetables

}  // namespace zor

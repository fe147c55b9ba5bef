// The constant reference tables of venues and master-data groups, and the two
// index tables derived from them. Internal to ZORSTD.
#pragma once

namespace zor {

namespace venuetables {

constexpr long venueLimit = 184;  // venues 0..183
constexpr long groupCount = 80;   // groups 0..79; 80 is the empty pseudo-group

// The venue lists of groups 0..79 one after the other, each closed by -1, then
// one more -1: the empty list of group 80.
extern const long groupVenueLists[];

// Type -1, 0, 1 or 2 of a venue; -1 outside 0..183.
long venueType(long venue);

bool isReutersOnlyGroup(long group);
bool isZorOnlyGroup(long group);

// Built once, on first use, safely from any thread.
struct DerivedTables {
  long groupStart[groupCount + 1];  // index into groupVenueLists, 81 entries
  long venueGroup[venueLimit];      // group of each venue, -1 for none
};
const DerivedTables& derivedTables();

}  // namespace venuetables

}  // namespace zor

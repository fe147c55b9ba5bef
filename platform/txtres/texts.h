// The text tables of the resource library txtres (UTF-8, German). Internal to
// the library; its only export is zorResourceString (see lookup.cpp).
#pragma once

namespace zor {

namespace txtres {

struct VenueText {
  const char* longName;   // resource 3000 + venue, ends with the separator
  const char* shortName;  // resource 3200 + venue
};

constexpr int venueCount = 183;  // venues 1..183
constexpr int groupCount = 80;   // master-data groups 0..79
constexpr int contributorCount = 16;
constexpr int newsCount = 15;
constexpr int quoteColumnCount = 31;
constexpr int smallColumnCount = 3;  // master-data and news columns

extern const VenueText venueTexts[venueCount];
extern const char* const groupNames[groupCount];
extern const char* const contributorLongNames[contributorCount];
extern const char* const contributorShortNames[contributorCount];
extern const char* const newsLongNames[newsCount];
extern const char* const newsShortNames[newsCount];
extern const char* const quoteColumnTitles[quoteColumnCount];
extern const char* const newsColumnTitles[smallColumnCount];
extern const char* const stammColumnTitles[smallColumnCount];

}  // namespace txtres

}  // namespace zor

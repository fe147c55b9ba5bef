// The IDN bridge's tables: venue to Reuters exchange code and back, and the
// price qualifier texts of German exchanges.
#include <cmath>
#include <cstring>
#include <iterator>
#include <span>

#include "zor/idndde.h"

namespace zor {

namespace {

struct VenueCode {
  long hapl;
  const char* code;
};

// Venue to exchange code; venues without an entry have none.
constexpr VenueCode venueCodes[] = {
    {2, "FRA"},  {52, "FRA"}, {3, "GER"},  {4, "LIF"},   {10, "HAM"}, {11, "HAN"}, {12, "BRE"}, {13, "BER"},
    {14, "DUS"}, {15, "STU"}, {16, "MUN"}, {19, "CITI"}, {22, "AMS"}, {79, "AMS"}, {44, "CBT"}, {45, "CME"},
    {46, "NYS"}, {48, "NMS"}, {49, "CSC"}, {50, "NYM"},  {51, "CMX"}, {55, "MAT"}, {59, "REU"}, {62, "REU"},
    {94, "REU"}, {60, "PAR"}, {64, "PAR"}, {61, "IDX"},  {93, "IDX"}, {63, "LSE"}, {72, "LSE"}, {65, "MIL"},
    {66, "MCE"}, {67, "CPH"}, {68, "OSL"}, {69, "BRU"},  {70, "HEL"}, {71, "STO"}, {73, "HKG"}, {74, "TYO"},
    {75, "VIE"}, {76, "ZRH"}, {77, "ZRH"},
};

// Exchange code to venue, by variant of the table.
constexpr VenueCode codeVenues0[] = {
    {2, "FRA"},  {3, "GER"},  {10, "HAM"},  {11, "HAN"}, {12, "BRE"}, {13, "BER"}, {14, "DUS"},
    {15, "STU"}, {16, "MUN"}, {19, "CITI"}, {48, "NMS"}, {46, "NYS"}, {73, "HKG"}, {74, "TYO"},
    {63, "LSE"}, {60, "PAR"}, {76, "ZRH"},  {22, "AMS"}, {69, "BRU"}, {65, "MIL"}, {66, "MCE"},
    {71, "STO"}, {70, "HEL"}, {68, "OSL"},  {75, "VIE"}, {67, "CPH"}, {50, "NYM"}, {44, "CBT"},
    {49, "CSC"}, {4, "LIF"},  {51, "CMX"},  {45, "CME"}, {55, "MAT"}, {61, "IDX"}, {62, "REU"},
};
constexpr VenueCode codeVenues1[] = {
    {52, "FRA"}, {72, "LSE"}, {64, "PAR"}, {77, "ZRH"}, {79, "AMS"}, {93, "IDX"}, {59, "REU"},
};
constexpr VenueCode codeVenues2[] = {{94, "REU"}};

// Price qualifier texts by code 0..25.
constexpr const char* qualifierTexts[] = {
    "   ", "b",  "*",   "b*", "bB", "bB*", "bG", "bG*", "ebB", "ebB*", "ebG", "ebG*", "rB",
    "rB*", "rG", "rG*", "B",  "G",  "-T",  "-",  "-B",  "-G",  "-BT",  "-GT", "C",    "%",
};

long findVenue(std::span<const VenueCode> table, const IString& code) {
  for (const VenueCode& entry : table)
    if (code == entry.code) return entry.hapl;
  return 0;
}

bool hasGermanQualifier(long hapl) { return hapl == 2 || hapl == 52 || (hapl >= 10 && hapl <= 16); }

}  // namespace

IString RequestIDNDDEObject::reutersNameFromHapl(long hapl) {
  for (const VenueCode& entry : venueCodes)
    if (entry.hapl == hapl) return IString(entry.code);
  return IString();
}

long RequestIDNDDEObject::haplFromReutersName(IString code, unsigned short variant) {
  switch (variant) {
    case 0:
      return findVenue(codeVenues0, code);
    case 1:
      return findVenue(codeVenues1, code);
    case 2:
      return findVenue(codeVenues2, code);
    default:
      return 0;
  }
}

IString RequestIDNDDEObject::reutersZusatz(const Kurs& quote) {
  float value = quote.values[kvLastSuffix];
  if (value < 0) return IString("#N/A");
  if (!hasGermanQualifier(quote.hapl)) return IString();
  // NaN counts as 0; the whole part is held to the range before truncation.
  double whole = std::isnan(value) ? 0.0 : std::trunc(std::fmin(double{value}, 2147483647.0));
  long code = static_cast<long>(whole) & 0x1F;
  if (code >= static_cast<long>(std::size(qualifierTexts))) return IString();
  // Blanks in front up to three characters; the four-character texts stay whole.
  IString text(qualifierTexts[code]);
  return text.length() < 3 ? text.rightJustified(3) : text;
}

}  // namespace zor

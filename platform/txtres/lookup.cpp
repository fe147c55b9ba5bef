// The resource library txtres: the German texts (UTF-8) of venues, master-data
// groups, contributors, news categories and display columns, addressed by
// resource number. Loaded at run time by IResourceLibrary("txtres").
//
// Resource numbers: 3001..3183 long and 3201..3383 short venue names,
// 3401..3416 long and 3451..3466 short contributor names, 3501..3515 long and
// 3551..3565 short news category names, 3600..3630 quote column titles,
// 3800..3879 group names, 5000..5002 news and 5050..5052 master-data column
// titles. Any other number has no text.
#include "texts.h"

namespace zor {

namespace {

using namespace txtres;

struct Range {
  unsigned long first;
  int count;
  const char* const* texts;
};

const Range ranges[] = {
    {3400 + 1, contributorCount, contributorLongNames},
    {3450 + 1, contributorCount, contributorShortNames},
    {3500 + 1, newsCount, newsLongNames},
    {3550 + 1, newsCount, newsShortNames},
    {3600, quoteColumnCount, quoteColumnTitles},
    {3800, groupCount, groupNames},
    {5000, smallColumnCount, newsColumnTitles},
    {5050, smallColumnCount, stammColumnTitles},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* zorResourceString(unsigned long id) {
  if (id >= 3001 && id < 3001 + venueCount) return venueTexts[id - 3001].longName;
  if (id >= 3201 && id < 3201 + venueCount) return venueTexts[id - 3201].shortName;
  for (const Range& range : ranges) {
    if (id >= range.first && id < range.first + static_cast<unsigned long>(range.count)) {
      return range.texts[id - range.first];
    }
  }
  return nullptr;
}

}  // namespace zor

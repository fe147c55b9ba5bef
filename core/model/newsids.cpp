// ContributorId, NewsId and the three column identifiers: numbering of news
// pages and the texts of contributors, categories and columns.
#include "resourcetext.h"
#include "zor/identifiers.h"

namespace zor {

namespace {

constexpr long contributorFirstPages[] = {9000,  9100,  9200,  9300,  10000, 9400,  9500,  10100,
                                          11000, 11100, 11200, 11500, 11600, 11800, 12000, 9900};
constexpr long contributorCount = 16;
constexpr long newsCount = 15;
constexpr long newsBlock = 1000;  // news numbers per category

// Text of id in first..last at base + id; "" outside.
IString rangedText(long id, long first, long last, unsigned long base) {
  if (id < first || id > last) return IString();
  return resourceText(base + static_cast<unsigned long>(id));
}

}  // namespace

long ContributorId::firstPage() const {
  if (m_id < 1 || m_id > contributorCount) return 0;
  return contributorFirstPages[m_id - 1];
}

IString ContributorId::asString(int format) const {
  return rangedText(m_id, 1, contributorCount, format == -3 ? 3400 : 3450);
}

long NewsId::firstNewsNumber() const {
  if (m_id >= 2 && m_id <= 8) return newsBlock * m_id;
  if (m_id >= 9 && m_id <= newsCount) return newsBlock * (m_id + 4);
  return newsBlock;
}

long NewsId::numNewsNumbers() const { return newsBlock; }

long NewsId::newsIdFromNewsNumber(long newsNumber) {
  if (newsNumber == newsBlock) return 1;  // category 1 owns only its first number
  if (newsNumber >= 2 * newsBlock && newsNumber < 9 * newsBlock) return newsNumber / newsBlock;
  if (newsNumber >= 13 * newsBlock && newsNumber < 20 * newsBlock) return newsNumber / newsBlock - 4;
  return 0;
}

IString NewsId::asString(int format) const {
  return rangedText(m_id, 1, newsCount, format == -3 ? 3500 : 3550);
}

IString HaPlColumnId::asString(int /*format*/) const { return rangedText(m_id, 0, 30, 3600); }

IString StammColumnId::asString(int /*format*/) const { return rangedText(m_id, 0, 2, 5050); }

IString NewsColumnId::asString(int /*format*/) const { return rangedText(m_id, 0, 2, 5000); }

}  // namespace zor

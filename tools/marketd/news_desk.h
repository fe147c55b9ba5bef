// NewsDesk: the simulated news of any date. Each news category (NewsId 2..15)
// has a block of page numbers (2000.., 13000..); a date's news fills the
// first pages of every block in the order of their times between 06:00 and
// 22:00. Headlines and page texts are German, in code page 850. A date's
// news is generated from the seed and the date on first use and kept for a
// few dates; day() may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zor/idate.h"

namespace marketd {

struct NewsItem {
  std::uint16_t page;
  long seconds;          // time of day
  std::string headline;  // code page 850, at most 255 bytes
  std::string text;      // the page: headline, "\n", lines separated by "\r\n"
};

class NewsDesk {
 public:
  explicit NewsDesk(std::uint64_t seed) : m_seed(seed) {}

  // The news of the date in page order (all of the day; callers cut it at
  // the current time for today).
  std::shared_ptr<const std::vector<NewsItem>> day(const IDate& date);

  static constexpr std::size_t datesKept = 16;

 private:
  std::uint64_t m_seed;
  std::mutex m_lock;
  std::map<long, std::shared_ptr<const std::vector<NewsItem>>> m_days;  // by julian date
};

}  // namespace marketd

// The securities of the simulated market: which venues list what, with master
// data (group, symbol, name), the previous day's close and volume and how
// actively each one trades. Built once per trading date from the seed (the
// expiry codes of options and futures depend on the date); immutable
// afterwards and shared by all client threads.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "zor/idate.h"

namespace marketd {

enum class Instrument { equity, bond, warrant, fund, call, put, future, usOption };

struct Security {
  std::int32_t hapl = 0;
  std::int32_t securityNumber = 0;
  std::int32_t expiryCode = 0;
  std::int32_t strike = 0;
  std::int32_t stammId = 0;
  char symbol[9] = {};
  char name[41] = {};  // code page 850
  Instrument kind = Instrument::equity;
  float prevClose = 0;
  float prevVolume = 0;
  float tick = 0.01f;     // price step
  float lot = 1;          // quantity step
  double volatility = 0;  // of one day, as a fraction
  int tradesPerDay = 0;   // trades (or quote updates at venues without last)
  int sessionOpen = 0;    // seconds of the day
  int sessionClose = 0;
  float suffixCode = -1;  // notation suffix or issuer code of values 1 and 9, -1 none
};

// The equities venue 2 lists: 5600, or a larger venue (up to the 99,991
// distinct security numbers the generator has) to measure clients against.
inline constexpr long defaultMainVenueSize = 5600;
inline constexpr long maxMainVenueSize = 99991;

class MarketUniverse {
 public:
  MarketUniverse(std::uint64_t seed, const IDate& date, long mainVenueSize = defaultMainVenueSize);

  // Sorted by venue, then security number, expiry code and strike.
  const std::vector<Security>& securities() const { return m_securities; }
  // The index range [first, last) of the venue's securities (empty when none).
  std::pair<std::size_t, std::size_t> venueRange(long hapl) const;
  // The index of the first security of the venue whose key is not below the
  // given one (the venue's last index when none).
  std::size_t lowerBound(long hapl, long securityNumber, long expiryCode, long strike) const;
  // The index of the security with exactly this key, or -1.
  long find(long hapl, long securityNumber, long expiryCode, long strike) const;

 private:
  std::vector<Security> m_securities;
};

}  // namespace marketd

// ContractOrder: the venue's kind and the rank of a contract.
#include "views/contract_order.h"

#include <string>

#include "zor/clock.h"
#include "zor/identifiers.h"

bool isDerivativesVenue(long hapl) {
  StammId group = HaPlId(hapl).stammId();
  if (static_cast<long>(group) < 0) return false;
  const std::string name = group.asString().c_str();
  return name.rfind("Option", 0) == 0 || name.rfind("Termin", 0) == 0;
}

double contractRank(long hapl, long expiryCode, long strike) {
  if (expiryCode <= 0) return 0;
  long months;  // from an epoch, so that an earlier expiry is smaller
  bool put;
  if (HaPlId::isOptionUSA(hapl)) {
    long letter = (expiryCode >> 8) & 0xFF;
    put = letter >= 'M';
    months = (letter - (put ? 'M' : 'A')) % 12;
  } else {
    // As the expiry's text reads it: the year in this decade, or the next
    // one when that has passed.
    put = expiryCode > 120;
    long g = put ? expiryCode - 120 : expiryCode;
    long currentYear = zor::localNow().tm_year + 1900;
    long year = currentYear / 10 * 10 + (g - 1) / 12;
    if (year < currentYear) year += 10;
    months = year * 12 + (g - 1) % 12;
  }
  constexpr double strikes = 1 << 18;  // strikes of a venue stay below 65536: twice that and the put bit
  return 1 + static_cast<double>(months) * strikes + static_cast<double>(strike) * 2 + (put ? 1 : 0);
}

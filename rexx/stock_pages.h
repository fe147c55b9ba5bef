// Stock lists of any length: the request's count field has four digits, so
// a list of more than 9,999 quotes is fetched in pages, each starting at the
// key of the last quote taken (asked for once more and skipped), until the
// count is reached or the venue ends. Quotes a server sends beyond what was
// asked for are not kept, only counted.
//
// Threads: as the session (one thread at a time).
#pragma once

#include <optional>
#include <vector>

#include "zor/records.h"
#include "zor/tesselclient.h"

namespace zor::rexx {

inline constexpr long stockPageLimit = 9999;  // the most one request can ask for

struct StockPages {
  std::vector<TKR> records;
  unsigned long beyondAsked = 0;  // quotes the server sent that were not asked for
};

// The first count quotes of the venue from the key on; none when a page got
// no reply (the session's last error says why).
std::optional<StockPages> fetchStockPages(TesselClient& client, long venue, long securityNumber,
                                          long expiryCode, long strike, long count);

}  // namespace zor::rexx

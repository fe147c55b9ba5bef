// Stock lists fetched in pages (stock_pages.h).
#include "stock_pages.h"

#include <algorithm>
#include <cstring>

#include "zor/tesselprotocol.h"

namespace zor::rexx {

std::optional<StockPages> fetchStockPages(TesselClient& client, long venue, long securityNumber,
                                          long expiryCode, long strike, long count) {
  StockPages pages;
  const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
  bool fromLastKey = false;  // the next page starts at the key of the last quote taken
  do {
    // From the second page on, one quote more is asked for, because that page opens with the quote
    // already taken. For a count of 12000 the first page asks for 9999 and the second for min(2001
    // + 1, 9999) = 2002, of which 2001 are new.
    const long ask = std::min<long>(static_cast<long>(wanted - pages.records.size()) + (fromLastKey ? 1 : 0),
                                    stockPageLimit);
    std::optional<TesselBlock> payload = client.requestStocks(venue, securityNumber, expiryCode, strike, ask);
    if (!payload) return std::nullopt;
    long sent = zor::tessel::stockListCount(payload->data(), payload->size());
    if (sent > ask) {
      pages.beyondAsked += static_cast<unsigned long>(sent - ask);
      sent = ask;
    }
    long fresh = 0;
    for (long i = 0; i < sent; ++i) {
      TKR record;
      std::memcpy(
          &record,
          payload->data() + zor::tessel::stockListHeadSize + static_cast<std::size_t>(i) * sizeof(TKR),
          sizeof record);
      // The key is compared, not assumed: if the last quote taken is no longer listed, the page
      // opens with a new one, which must be kept.
      if (fromLastKey && i == 0 && record.securityNumber == securityNumber &&
          record.expiryCode == expiryCode && record.strike == strike)
        continue;
      if (pages.records.size() == wanted) {  // a page that repeats nothing it was asked to
        ++pages.beyondAsked;
        continue;
      }
      pages.records.push_back(record);
      // The parameters double as the start key of the next page, so they must follow the last
      // quote kept.
      securityNumber = record.securityNumber;
      expiryCode = record.expiryCode;
      strike = record.strike;
      ++fresh;
    }
    // A count of 0 also leaves the loop here, after one request for 0 quotes.
    if (fresh == 0 || sent < ask) break;  // the venue has ended
    fromLastKey = true;
  } while (pages.records.size() < wanted);
  return pages;
}

}  // namespace zor::rexx

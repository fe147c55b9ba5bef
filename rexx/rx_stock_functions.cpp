// REXX functions of stock lists: RxZorRequestStocks, RxZorRequestNewStocks,
// RxZorRequestDiffStocks.
//
// Without a reply (or with a reply shorter than its count claims) the list
// functions set no variables and answer "-1". A list of any length is
// fetched in pages (stock_pages.h); the stem holds at most what was asked.
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "call_interrupt.h"
#include "quote_stems.h"
#include "rexx_package.h"
#include "stock_pages.h"
#include "zor/tesselprotocol.h"

namespace zor {

using namespace zor::rexx;

namespace {

// The arguments after the stem in the 4-, 5- and 7-argument forms; the last
// argument (count or time) is left to the caller.
struct StockSelection {
  // Zero stays in each field that the shorter argument forms leave out.
  long venue = 0;
  long securityNumber = 0;
  long expiryCode = 0;
  long strike = 0;
};

std::optional<StockSelection> selection(ULONG argc, PRXSTRING argv) {
  // Six arguments are refused because expiry code and strike only come as a pair.
  if (argc != 4 && argc != 5 && argc != 7) return std::nullopt;
  StockSelection chosen;
  chosen.venue = argLong(argv[2]);
  // With 5 arguments argv[3] is the security number and argv[4] the caller's last argument; with
  // 4, argv[3] is already that last argument.
  if (argc >= 5) chosen.securityNumber = argLong(argv[3]);
  if (argc == 7) {
    chosen.expiryCode = argLong(argv[4]);
    chosen.strike = argLong(argv[5]);
  }
  return chosen;
}

// Fetches the list (in pages when long) under the session's lock; none
// without a reply. Quotes the server sent beyond the count are dropped with
// one line on standard error.
std::optional<StockPages> fetchList(Session& session, const char* function, const StockSelection& chosen,
                                    long count) {
  std::optional<StockPages> pages;
  {
    std::lock_guard<std::mutex> lock(session.inUse);
    InterruptibleCall call(session.client);
    if (count < 0) count = static_cast<unsigned short>(session.client.requestStockCount(chosen.venue));
    pages = fetchStockPages(session.client, chosen.venue, chosen.securityNumber, chosen.expiryCode,
                            chosen.strike, count);
  }
  if (pages && pages->beyondAsked > 0)
    std::fprintf(stderr, "%s: the server sent %lu quotes more than the %ld asked for; they were not stored\n",
                 function, pages->beyondAsked, count);
  return pages;
}

}  // namespace

// RxZorRequestStocks(handle, stem, venue, [securityNumber, [expiryCode, strike,]] count)
ZOR_REXX_FUNCTION(RXZORREQUESTSTOCKS) {
  (void)functionName;
  (void)queueName;
  std::optional<StockSelection> chosen = selection(argc, argv);
  if (!chosen) return incorrectCall;
  std::shared_ptr<Session> session = argSession(argv[0]);
  if (!session) return incorrectCall;
  char stem[256];
  argText(argv[1], stem, sizeof stem);
  long count = argLong(argv[argc - 1]);
  if (count < 0) count = 0;

  std::optional<StockPages> pages = fetchList(*session, "RxZorRequestStocks", *chosen, count);
  if (!pages) {
    StemWriter(stem).set("0", "0");  // a loop over the stem finds nothing stale
    setResult(result, "-1");
    return functionRan;
  }
  const std::vector<TKR>& records = pages->records;
  StemWriter stems(stem);
  stems.reserve(records.size() * quoteVariables + 1);
  stems.set("0", std::to_string(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i)
    setQuoteStems(stems, static_cast<unsigned long>(i + 1), records[i]);
  stems.flush();
  setResult(result, "0");
  return functionRan;
}

// RxZorRequestNewStocks(handle, stem, venue, [securityNumber, [expiryCode, strike,]] time)
ZOR_REXX_FUNCTION(RXZORREQUESTNEWSTOCKS) {
  (void)functionName;
  (void)queueName;
  std::optional<StockSelection> chosen = selection(argc, argv);
  if (!chosen) return incorrectCall;
  std::shared_ptr<Session> session = argSession(argv[0]);
  if (!session) return incorrectCall;
  std::optional<long> since = argTimeOfDay(argv[argc - 1]);
  if (!since) return incorrectCall;
  char stem[256];
  argText(argv[1], stem, sizeof stem);

  std::optional<StockPages> pages =
      fetchList(*session, "RxZorRequestNewStocks", *chosen, -1);  // the whole venue
  if (!pages) {
    StemWriter(stem).set("0", "0");  // a loop over the stem finds nothing stale
    setResult(result, "-1");
    return functionRan;
  }
  StemWriter stems(stem);
  stems.reserve(pages->records.size() * quoteVariables + 1);
  unsigned long kept = 0;
  for (const TKR& record : pages->records) {
    long traded = lastTradeSeconds(record);
    if (traded < 0 || traded < *since) continue;
    setQuoteStems(stems, ++kept, record);
  }
  stems.set("0", std::to_string(kept));
  stems.flush();
  setResult(result, "0");
  return functionRan;
}

// RxZorRequestDiffStocks(...): registered, does nothing, answers "0".
ZOR_REXX_FUNCTION(RXZORREQUESTDIFFSTOCKS) {
  (void)functionName;
  (void)argc;
  (void)argv;
  (void)queueName;
  // The arguments are not looked at, so no argument count raises error 40.
  setResult(result, "0");
  return functionRan;
}

}  // namespace zor

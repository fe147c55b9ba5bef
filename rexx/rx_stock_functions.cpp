// REXX functions of stock lists: RxZorRequestStocks, RxZorRequestNewStocks,
// RxZorRequestDiffStocks.
//
// Without a reply (or with a reply shorter than its count claims) the list
// functions set no variables and answer "-1".
#include <cstring>
#include <optional>

#include "call_interrupt.h"
#include "quote_stems.h"
#include "rexx_package.h"
#include "zor/tesselprotocol.h"

namespace zor {

using namespace zor::rexx;

namespace {

// The arguments after the stem in the 4-, 5- and 7-argument forms; the last
// argument (count or time) is left to the caller.
struct StockSelection {
  long venue = 0;
  long securityNumber = 0;
  long expiryCode = 0;
  long strike = 0;
};

std::optional<StockSelection> selection(ULONG argc, PRXSTRING argv) {
  if (argc != 4 && argc != 5 && argc != 7) return std::nullopt;
  StockSelection chosen;
  chosen.venue = argLong(argv[2]);
  if (argc >= 5) chosen.securityNumber = argLong(argv[3]);
  if (argc == 7) {
    chosen.expiryCode = argLong(argv[4]);
    chosen.strike = argLong(argv[5]);
  }
  return chosen;
}

TKR recordAt(const TesselBlock& payload, long index) {
  TKR record;
  std::memcpy(&record, payload.data() + zor::tessel::stockListHeadSize + index * sizeof(TKR), sizeof record);
  return record;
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

  std::optional<TesselBlock> payload;
  {
    std::lock_guard<std::mutex> lock(session->inUse);
    InterruptibleCall call(session->client);
    payload = session->client.requestStocks(chosen->venue, chosen->securityNumber, chosen->expiryCode,
                                            chosen->strike, count);
  }
  if (!payload) {
    setResult(result, "-1");
    return functionRan;
  }
  long records = zor::tessel::stockListCount(payload->data(), payload->size());
  StemWriter stems(stem);
  stems.reserve(static_cast<std::size_t>(records) * quoteVariables + 1);
  stems.set("0", std::to_string(records));
  for (long i = 0; i < records; ++i) setQuoteStems(stems, static_cast<unsigned long>(i + 1), recordAt(*payload, i));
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

  std::optional<TesselBlock> payload;
  {
    std::lock_guard<std::mutex> lock(session->inUse);
    InterruptibleCall call(session->client);
    short stocks = session->client.requestStockCount(chosen->venue);
    payload = session->client.requestStocks(chosen->venue, chosen->securityNumber, chosen->expiryCode,
                                            chosen->strike, stocks);
  }
  if (!payload) {
    setResult(result, "-1");
    return functionRan;
  }
  long records = zor::tessel::stockListCount(payload->data(), payload->size());
  StemWriter stems(stem);
  stems.reserve(static_cast<std::size_t>(records) * quoteVariables + 1);
  unsigned long kept = 0;
  for (long i = 0; i < records; ++i) {
    TKR record = recordAt(*payload, i);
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
  setResult(result, "0");
  return functionRan;
}

}  // namespace zor

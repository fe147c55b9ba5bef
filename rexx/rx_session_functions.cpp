// REXX functions that open, close and count: RxZorConnect, RxZorDisconnect,
// RxZorRequestStockCount.
#include "rexx_package.h"

using namespace zor::rexx;

// RxZorConnect(host, clientNumber): the new session's handle, or -1.
ZOR_REXX_FUNCTION(RXZORCONNECT) {
  (void)functionName;
  (void)queueName;
  if (argc != 2) return incorrectCall;
  char host[256];
  argText(argv[0], host, sizeof host);
  auto session = std::make_unique<Session>(static_cast<short>(argLong(argv[1])));
  if (session->client.connect(host) != 0) {
    setResult(result, "-1");  // the session is discarded with its links
    return functionRan;
  }
  setResult(result, static_cast<long>(addSession(std::move(session))));
  return functionRan;
}

// RxZorDisconnect(handle): "0".
ZOR_REXX_FUNCTION(RXZORDISCONNECT) {
  (void)functionName;
  (void)queueName;
  if (argc != 1) return incorrectCall;
  long handle = argLong(argv[0]);
  std::shared_ptr<Session> session = handle > 0 ? removeSession(static_cast<unsigned long>(handle)) : nullptr;
  if (!session) return incorrectCall;
  {
    std::lock_guard<std::mutex> lock(session->inUse);
    session->client.disconnect();
  }
  setResult(result, "0");
  return functionRan;
}

// RxZorRequestStockCount(handle, venue): the stock count, 0 without reply.
ZOR_REXX_FUNCTION(RXZORREQUESTSTOCKCOUNT) {
  (void)functionName;
  (void)queueName;
  if (argc != 2) return incorrectCall;
  std::shared_ptr<Session> session = argSession(argv[0]);
  if (!session) return incorrectCall;
  long venue = argLong(argv[1]);
  short count;
  {
    std::lock_guard<std::mutex> lock(session->inUse);
    count = session->client.requestStockCount(venue);
  }
  setResult(result, static_cast<long>(count));
  return functionRan;
}

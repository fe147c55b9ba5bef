// REXX functions that open, close and count: RxZorConnect, RxZorDisconnect,
// RxZorRequestStockCount.
#include "call_interrupt.h"
#include "rexx_package.h"

namespace zor {

using namespace zor::rexx;

// RxZorConnect(host, clientNumber, [timeout seconds]): the new session's
// handle, or -1 (RxZorLastError(-1) then says why).
ZOR_REXX_FUNCTION(RXZORCONNECT) {
  (void)functionName;
  (void)queueName;
  if (argc != 2 && argc != 3) return incorrectCall;
  char host[256];
  argText(argv[0], host, sizeof host);
  auto session = std::make_unique<Session>(static_cast<short>(argLong(argv[1])));
  // An omitted time-out leaves the client's own setting in place, while one that is given but
  // unreadable raises error 40 before any connection is tried.
  if (argc == 3 && argv[2].strptr != nullptr) {
    std::optional<std::chrono::milliseconds> limit = argSeconds(argv[2]);
    if (!limit) return incorrectCall;
    session->client.setTimeout(*limit);
  }
  unsigned long rc;
  {
    // The inUse lock is not needed yet: the session is not in the table, so no other thread can
    // reach it.
    InterruptibleCall call(session->client);
    rc = session->client.connect(host);
  }
  if (rc != 0) {
    // The failure has to be copied out now, because the session and its client are destroyed when
    // this function returns.
    noteConnectFailure(session->client);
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
  // Taking the session out of the table first means that of two threads disconnecting the same
  // handle only one gets it; the other raises error 40.
  std::shared_ptr<Session> session = handle > 0 ? removeSession(static_cast<unsigned long>(handle)) : nullptr;
  if (!session) return incorrectCall;
  {
    // Waits for a request another thread is still running on this session. The inner block
    // releases the mutex before the last pointer to the session can go.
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
    InterruptibleCall call(session->client);
    count = session->client.requestStockCount(venue);
  }
  setResult(result, static_cast<long>(count));
  return functionRan;
}

}  // namespace zor

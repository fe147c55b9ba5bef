// REXX functions about sessions and the package: RxZorLastError,
// RxZorSetTimeout, RxZorVersion.
#include <cstdio>
#include <string>

#include "rexx_package.h"

namespace zor {

using namespace zor::rexx;

#ifndef ZOR_REXX_VERSION
#error "ZOR_REXX_VERSION names the package version"
#endif

// RxZorLastError(handle): "code text" of the session's last failure
// ("640 TIMEOUT", "111 connection refused"), "0" before the first one. The
// handle -1 (what a failed RxZorConnect answered), or none, asks for the last
// failed connect of the process.
ZOR_REXX_FUNCTION(RXZORLASTERROR) {
  (void)functionName;
  (void)queueName;
  if (argc > 1) return incorrectCall;
  if (argc == 0 || argv[0].strptr == nullptr || argLong(argv[0]) == -1) {
    setResult(result, lastConnectFailure().c_str());
    return functionRan;
  }
  std::shared_ptr<Session> session = argSession(argv[0]);
  if (!session) return incorrectCall;
  std::string text;
  {
    std::lock_guard<std::mutex> lock(session->inUse);
    unsigned long code = session->client.lastError();
    text = code == 0 ? "0" : std::to_string(code) + " " + session->client.lastErrorText();
  }
  setResult(result, text.c_str());
  return functionRan;
}

// RxZorSetTimeout(handle, seconds): the session's time-out for each request
// from now (decimals allowed, 0 for none); answers the previous one in seconds.
ZOR_REXX_FUNCTION(RXZORSETTIMEOUT) {
  (void)functionName;
  (void)queueName;
  if (argc != 2) return incorrectCall;
  std::shared_ptr<Session> session = argSession(argv[0]);
  if (!session) return incorrectCall;
  std::optional<std::chrono::milliseconds> limit = argSeconds(argv[1]);
  if (!limit) return incorrectCall;
  std::chrono::milliseconds before;
  {
    std::lock_guard<std::mutex> lock(session->inUse);
    before = session->client.timeout();
    session->client.setTimeout(*limit);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(before.count()) / 1000);
  setResult(result, text);
  return functionRan;
}

// RxZorVersion(): the package's version, "1.0.0".
ZOR_REXX_FUNCTION(RXZORVERSION) {
  (void)functionName;
  (void)argv;
  (void)queueName;
  if (argc != 0) return incorrectCall;
  setResult(result, ZOR_REXX_VERSION);
  return functionRan;
}

}  // namespace zor

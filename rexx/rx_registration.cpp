// ZORLOADFUNCS and ZORDROPFUNCS: registration of the package's functions
// with the interpreter, as functions of the library "ZORREXX" (the
// interpreter finds libzorrexx.so through the dynamic linker's search path)
// with entry points of the same names: the nine session functions, then
// ZorDropFuncs and the package's own (version, last error, time-out), so a
// script that registered ZorLoadFuncs alone can drop everything again.
#include "rexx_package.h"

namespace zor {

using namespace zor::rexx;

namespace {

const char* const functions[] = {
    "RxZorConnect",           "RxZorDisconnect",       "RxZorRequestStockCount", "RxZorRequestStocks",
    "RxZorRequestDiffStocks", "RxZorRequestNewStocks", "RxZorSetPriority",       "RxZorRequestHeadlines",
    "RxZorRequestNewsPage",   "ZorDropFuncs",          "RxZorVersion",           "RxZorLastError",
    "RxZorSetTimeout",
};
constexpr int functionCount = sizeof functions / sizeof functions[0];
constexpr const char* libraryName = "ZORREXX";

}  // namespace

// ZORLOADFUNCS(): "0", or "8" when the interpreter ran out of memory (the
// functions registered by this call are then deregistered again).
ZOR_REXX_FUNCTION(ZORLOADFUNCS) {
  (void)functionName;
  (void)argv;
  (void)queueName;
  if (argc != 0) return incorrectCall;
  for (int i = 0; i < functionCount; ++i) {
    if (RexxRegisterFunctionDll(functions[i], libraryName, functions[i]) == RXFUNC_NOMEM) {
      for (int j = i - 1; j >= 0; --j) RexxDeregisterFunction(functions[j]);
      setResult(result, "8");
      return functionRan;
    }
  }
  setResult(result, "0");
  return functionRan;
}

// ZORDROPFUNCS(): deregisters the functions ZORLOADFUNCS registers, last
// first (itself among them); "0".
ZOR_REXX_FUNCTION(ZORDROPFUNCS) {
  (void)functionName;
  (void)argv;
  (void)queueName;
  if (argc != 0) return incorrectCall;
  for (int i = functionCount - 1; i >= 0; --i) RexxDeregisterFunction(functions[i]);
  setResult(result, "0");
  return functionRan;
}

}  // namespace zor

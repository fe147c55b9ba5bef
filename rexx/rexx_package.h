// Internals of ZORREXX shared by its REXX functions: the interpreter's API
// header, the function signature, reading arguments, writing result strings
// and the session table.
//
// Every function runs on the calling REXX thread. The session table is the
// package's only global state; it is guarded by a lock, and a session in use
// is kept alive by its shared pointer while another thread removes it.
#pragma once

#define INCL_RXSHV
#define INCL_RXFUNC
#include <rexxsaa.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "zor/tesselclient.h"

namespace zor::rexx {

// The answers of an external function: it ran, or REXX raises error 40.
inline constexpr APIRET functionRan = 0;
inline constexpr APIRET incorrectCall = 40;

// One session with the lock that keeps its requests sequential.
struct Session {
  explicit Session(short clientNumber) : client(clientNumber) {}
  std::mutex inUse;
  TesselClient client;
};

// Adds a connected session; answers its handle (never 0).
unsigned long addSession(std::unique_ptr<Session> session);
// The session a handle names, or null for 0 and unknown handles.
std::shared_ptr<Session> findSession(unsigned long handle);
// Removes the session from the table and answers it (null when unknown).
std::shared_ptr<Session> removeSession(unsigned long handle);
// The last failure of RxZorConnect in this process ("code text"), whose
// session was discarded: RxZorLastError(-1) answers it.
void noteConnectFailure(const TesselClient& client);
std::string lastConnectFailure();

// An argument as text (an omitted argument is the empty text).
const char* argText(const RXSTRING& arg, char* buffer, std::size_t size);
// An argument read like atol: leading blanks and sign, then digits; else 0.
long argLong(const RXSTRING& arg);
// The session named by the handle argument, or null.
std::shared_ptr<Session> argSession(const RXSTRING& arg);
// A time-out in seconds, decimals allowed ("10", "0.5"; 0 for no limit), or
// none for a negative number or a text that is not a number.
std::optional<std::chrono::milliseconds> argSeconds(const RXSTRING& arg);
// A time of day "hh:mm" or "hh:mm:ss" (each field one or two digits, hours
// below 24, minutes and seconds below 60) in seconds, or none.
std::optional<long> argTimeOfDay(const RXSTRING& arg);

// Writes a result string that fits the interpreter's 256-byte buffer.
void setResult(PRXSTRING result, const char* text);
void setResult(PRXSTRING result, long value);

}  // namespace zor::rexx

namespace zor {

// The external function form, exported with C linkage under the upper-case name.
#define ZOR_REXX_FUNCTION(name)                                           \
  extern "C" __attribute__((visibility("default"))) APIRET APIENTRY name( \
      PCSZ functionName, ULONG argc, PRXSTRING argv, PCSZ queueName, PRXSTRING result)

}  // namespace zor

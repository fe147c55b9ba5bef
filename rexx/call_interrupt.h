// InterruptibleCall: while a REXX function waits for the server, SIGINT and
// SIGTERM cancel the session's call (TesselClient::cancel) and are then
// handed on to the handler that was there before, normally the interpreter's
// own, which raises the HALT condition once the function has returned. A
// signal the program ignores stays ignored; one left at its default action
// gets that action.
//
// The package's handler is installed by the first call in flight and the
// previous handlers are put back when the last one ends; calls in flight on
// several threads are all cancelled by one signal (at most maxCalls at once;
// more are served without the cancel). Each call resets the session's cancel
// flag when it starts, so an old signal does not end a new call.
//
// Threads: built and destroyed on the calling REXX thread around the
// session's call.
#pragma once

#include "zor/tesselclient.h"

namespace zor::rexx {

class InterruptibleCall {
 public:
  explicit InterruptibleCall(TesselClient& client);
  ~InterruptibleCall();
  InterruptibleCall(const InterruptibleCall&) = delete;
  InterruptibleCall& operator=(const InterruptibleCall&) = delete;

  static constexpr int maxCalls = 16;

 private:
  int m_slot = -1;
};

}  // namespace zor::rexx

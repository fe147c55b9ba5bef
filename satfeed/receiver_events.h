// What the receiver tells its application about each receive file: decoding
// began, a file was delivered (its path and size), a transmitted name was
// refused (the name as sent and the reason), a file could not be rebuilt, or
// the receiver refused to start. The application registers one handler
// (SATFEED_SetEventHandler in zor/satfeed.h); without one, events go only to
// the trace. Events come from the auto-decode thread (start refusals from the
// caller of StartSATFEED, abandoned or refused transmissions from the thread
// handing in the blocks); the handler is called with no lock held by the
// receiver. Any thread may set the handler.
#pragma once

#include <string>

#include "zor/satfeed.h"

namespace satfeed {

void setEventHandler(SATFEED_EventHandler handler, void* context);

void emitEvent(int event, const std::string& subject, long long size, const std::string& reason);

}  // namespace satfeed

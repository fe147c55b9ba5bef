// sessionReason: why a session request failed, in the German of the rest of
// the desktop's window texts ("Verbindung abgelehnt (111)"), from a result
// code of the client session (its own codes, the connection library's or a
// socket error number). The number stays beside the text for a person
// reporting the fault; standard error keeps the client's English text.
//
// Thread: any.
#pragma once

#include <string>

std::string sessionReason(unsigned long code);

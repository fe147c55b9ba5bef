// Where a named pipe lives on this system (internal to PIPELINK).
#pragma once

#include <string>

namespace zor::pipelink {

// The socket path for a pipe name ("\PIPE\name" or "name"), creating the
// user's pipe directory (mode 0700) on first use: $XDG_RUNTIME_DIR/zor-pipes
// (or /run/user/<uid>/zor-pipes) when that runtime directory is the user's,
// else /tmp/zor-pipes-<uid>; a directory that is not the user's alone is
// refused with a line on standard error. Answers 0 and the path, or
// an error number: 87 for a name that is empty, too long or would leave the
// directory, EACCES for a directory that is not the user's alone.
unsigned long socketPath(const char* pipeName, std::string* path);

}  // namespace zor::pipelink

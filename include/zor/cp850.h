// Code page 850 to UTF-8, for showing record texts (names, symbols, news) to
// people. Record fields keep their code page 850 bytes; convert only where a
// text leaves the model for a screen, a terminal or a script variable.
// Pure functions, thread-safe.
#pragma once

#include <cstddef>
#include <string>

#include "zor/istring.h"

namespace zor {

// The UTF-8 text of code page 850 bytes: at most length bytes, ending early
// at a NUL (so a fixed-width record field can be passed with its width).
std::string cp850ToUtf8(const char* text, std::size_t length);
IString cp850ToUtf8(const IString& text);

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::cp850ToUtf8;
#endif

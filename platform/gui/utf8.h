// UTF-8 checking for text handed to Cairo, which refuses invalid sequences
// (and would stop drawing altogether). Internal to the window layer.
#pragma once

#include <string>

namespace zor::gui::detail {
// The text itself when it is valid UTF-8; otherwise a copy with every byte
// that does not start a valid sequence replaced by '?'.
std::string validUtf8(const char* text);
}  // namespace zor::gui::detail

/// @file
/// The clipboard of the window layer: text put there by the application is
/// offered to other programs as the X11 CLIPBOARD selection (UTF8_STRING and
/// TARGETS) while the X11 backend runs; headless it stays in the process, so
/// tests read back what a command copied.
///
/// Threads: any; the X11 selection belongs to the calling thread's window
/// loop and is answered while that loop runs.
#pragma once

#include <string>

namespace zor::gui {
/// Replaces the clipboard's text (UTF-8).
void setClipboardText(const std::string& text);
/// The text this process last put on the clipboard ("" when none).
std::string clipboardText();
}  // namespace zor::gui

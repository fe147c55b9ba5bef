// The clipboard of the window layer: text put there by the application is
// offered to other programs as the X11 CLIPBOARD selection while the X11
// backend runs (as UTF8_STRING, TEXT, text/plain;charset=utf-8, and as
// STRING and text/plain in ISO Latin-1; a large text by the incremental
// transfer); headless it stays in the process, so tests read back what a
// command copied. The primary selection is what X11 programs offer for a
// middle-click paste: an application sets it from what the user selects.
//
// Threads: any; the X11 selection belongs to the calling thread's window
// loop and is answered while that loop runs.
#pragma once

#include <string>

namespace zor::gui {
// Replaces the clipboard's text (UTF-8). False when the copy was refused
// (another program holds the selection, or the text is over 64 MiB): the
// clipboard is then unchanged and the caller tells the user.
bool setClipboardText(const std::string& text);
// Offers the text as the primary selection; false when refused.
bool setPrimarySelectionText(const std::string& text);
// The text this process last put on the clipboard ("" when none).
std::string clipboardText();
}  // namespace zor::gui

// The clipboard: the text kept in the process, and the backend told to
// offer it (the X11 backend takes the CLIPBOARD selection).
#include <mutex>

#include "backend.h"
#include "thread_loop.h"
#include "zor/gui/iclipboard.h"

namespace zor::gui {
namespace {
std::mutex clipboardMutex;
std::string& clipboard() {
  static std::string text;
  return text;
}
}  // namespace

void setClipboardText(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(clipboardMutex);
    clipboard() = text;
  }
  detail::ThreadLoop::current().backend().offerClipboard(text);
}

std::string clipboardText() {
  std::lock_guard<std::mutex> lock(clipboardMutex);
  return clipboard();
}
}  // namespace zor::gui

// The clipboard: the text kept in the process, and the backend told to
// offer it (the X11 backend takes the CLIPBOARD or PRIMARY selection).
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

bool setClipboardText(const std::string& text) {
  if (!detail::ThreadLoop::current().backend().offerSelection(detail::Backend::Selection::clipboard, text))
    return false;
  std::lock_guard<std::mutex> lock(clipboardMutex);
  clipboard() = text;
  return true;
}

bool setPrimarySelectionText(const std::string& text) {
  return detail::ThreadLoop::current().backend().offerSelection(detail::Backend::Selection::primary, text);
}

std::string clipboardText() {
  std::lock_guard<std::mutex> lock(clipboardMutex);
  return clipboard();
}
}  // namespace zor::gui

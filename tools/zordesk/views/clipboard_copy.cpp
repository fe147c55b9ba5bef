// Copying rows to the clipboard and the primary selection.
#include "views/clipboard_copy.h"

#include <cstdio>
#include <utility>

#include "zor/gui/iclipboard.h"

namespace {
// The function-local static is built on first use, so a notice can be set whatever the
// initialisation order.
std::function<void(const std::string&)>& copyNotice() {
  static std::function<void(const std::string&)> notice;
  return notice;
}
}  // namespace

void setCopyNotice(std::function<void(const std::string&)> notice) { copyNotice() = std::move(notice); }

void copyRows(const std::string& text) {
  if (zor::gui::setClipboardText(text)) return;
  std::fprintf(stderr, "zordesk: the copy of %zu bytes was refused by the clipboard\n", text.size());
  // Calling an empty std::function throws, hence the test.
  if (copyNotice()) copyNotice()("Kopieren abgelehnt: die Zwischenablage nimmt den Text nicht an");
}

void offerSelection(const std::string& text) {
  // For an empty selection nothing is called, so this leaves the earlier offer alone.
  if (!text.empty()) zor::gui::setPrimarySelectionText(text);
}

// X11Selections: the X selections the backend owns (CLIPBOARD and PRIMARY)
// and the answers to other programs' requests for them.
//
// Targets offered: TARGETS, UTF8_STRING, TEXT (as UTF-8), text/plain;charset=utf-8
// (UTF-8), STRING and text/plain (ISO Latin-1, other characters as '?').
// A text larger than one request allows goes by the incremental protocol
// (INCR): the requestor deletes the property, the next chunk follows, an
// empty chunk ends it. At most kMaxTransfers run at once and one that sees
// no progress for kTransferTimeout is dropped, so a requestor that stops
// reading costs nothing lasting. Internal; the backend's thread.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace zor::gui::detail {
class X11Selections {
 public:
  static constexpr std::size_t kMaxTransfers = 16;
  static constexpr auto kTransferTimeout = std::chrono::seconds(10);
  // The largest text offered (a bigger one is refused).
  static constexpr std::size_t kMaxText = std::size_t{64} << 20;

  X11Selections(Display* display, Window owner);
  // Takes the selection for the text; false when the server gave it to
  // another program or the text is too large.
  bool offer(Atom selection, const std::string& text);
  // Event handling; each returns whether the event was the selections'.
  bool handle(const XEvent& event);

 private:
  struct Transfer {
    Window requestor;
    Atom property;
    Atom type;
    std::shared_ptr<const std::string> data;
    std::size_t sent = 0;
    bool finished = false;  // the closing empty chunk is out
    std::chrono::steady_clock::time_point lastProgress;
  };
  struct Owned {
    Atom selection;
    std::shared_ptr<const std::string> utf8;
    std::shared_ptr<const std::string> latin1;
  };
  void answer(const XSelectionRequestEvent& request);
  // Puts the data on the requestor's property, or starts INCR; false when refused.
  bool deliver(Window requestor, Atom property, Atom type, const std::shared_ptr<const std::string>& data);
  void nextChunk(Transfer& transfer);
  void dropStale();
  Owned* owned(Atom selection);

  Display* m_display;
  Window m_owner;
  std::size_t m_chunk;
  Atom m_targets, m_utf8, m_text, m_string, m_plain, m_plainUtf8, m_incr;
  std::vector<Owned> m_owned;
  std::vector<Transfer> m_transfers;
};
}  // namespace zor::gui::detail

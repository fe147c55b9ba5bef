// X11Selections: owning CLIPBOARD and PRIMARY and answering for them.
#include "x11_selections.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace zor::gui::detail {
namespace {
// UTF-8 as ISO Latin-1: characters beyond it (and broken bytes) become '?'.
std::string latin1(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    // The lead byte gives the length of the sequence; a stray continuation byte gets length 1 and
    // so counts as broken.
    std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    unsigned long code = length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
    bool valid = length > 1 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      // Each continuation byte adds six bits. For "é", C3 A9, the start is 3, and 3 << 6 | 0x29
      // gives 0xE9, its Latin-1 code.
      code = (code << 6) | (next & 0x3F);
    }
    out += valid && code < 0x100 ? static_cast<char>(code) : '?';
    // A well-formed character is skipped whole, so "€" with its three bytes gives one '?'. After a
    // broken one the scan moves on by a single byte and can pick up again at the next good
    // character.
    i += valid ? length : 1;
  }
  return out;
}
}  // namespace

X11Selections::X11Selections(Display* display, Window owner) : m_display(display), m_owner(owner) {
  // Answers 0 when the server has no support for extended requests; the ordinary limit applies
  // then.
  long maxRequest = XExtendedMaxRequestSize(display);
  if (maxRequest == 0) maxRequest = XMaxRequestSize(display);
  // The limit counts units of four bytes, and 256 bytes are left for the request itself. A limit
  // of 65535 gives 261884 bytes; larger limits are capped at 262144.
  m_chunk = std::min<std::size_t>(static_cast<std::size_t>(maxRequest) * 4 - 256, std::size_t{1} << 18);
  m_targets = XInternAtom(display, "TARGETS", False);
  m_utf8 = XInternAtom(display, "UTF8_STRING", False);
  m_text = XInternAtom(display, "TEXT", False);
  m_string = XA_STRING;
  m_plain = XInternAtom(display, "text/plain", False);
  m_plainUtf8 = XInternAtom(display, "text/plain;charset=utf-8", False);
  m_incr = XInternAtom(display, "INCR", False);
}

// The pointer leads into m_owned and holds only until that vector changes.
X11Selections::Owned* X11Selections::owned(Atom selection) {
  for (Owned& entry : m_owned)
    if (entry.selection == selection) return &entry;
  return nullptr;
}

bool X11Selections::offer(Atom selection, const std::string& text) {
  if (text.size() > kMaxText) return false;
  // Both encodings are made once here and shared. A transfer in progress keeps its own reference,
  // so a new offer or the loss of the selection doesn't pull the text away from under it.
  Owned entry{selection, std::make_shared<const std::string>(text),
              std::make_shared<const std::string>(latin1(text))};
  XSetSelectionOwner(m_display, selection, m_owner, CurrentTime);
  // A round trip: the server has made us the owner before the copy returns,
  // so a paste asked at once finds us; and we learn whether it did.
  if (XGetSelectionOwner(m_display, selection) != m_owner) {
    // The selection belongs to someone else now, so an older text of ours for it must go as well.
    std::erase_if(m_owned, [selection](const Owned& o) { return o.selection == selection; });
    return false;
  }
  if (Owned* existing = owned(selection))
    *existing = std::move(entry);
  else
    m_owned.push_back(std::move(entry));
  return true;
}

bool X11Selections::handle(const XEvent& event) {
  // There is no timer: a stalled transfer is dropped when the next event comes in. As this happens
  // before the event is looked at, a deletion arriving after the timeout finds no transfer to
  // continue.
  dropStale();
  switch (event.type) {
    case SelectionRequest:
      answer(event.xselectionrequest);
      return true;
    case SelectionClear:
      if (event.xselectionclear.window != m_owner) return false;
      std::erase_if(m_owned,
                    [&event](const Owned& o) { return o.selection == event.xselectionclear.selection; });
      return true;
    case PropertyNotify: {
      // Writing a chunk also raises a PropertyNotify, with another state; reacting to that would
      // send the next chunk before the requestor has read this one.
      if (event.xproperty.state != PropertyDelete) return false;
      for (Transfer& transfer : m_transfers) {
        if (transfer.requestor != event.xproperty.window || transfer.property != event.xproperty.atom)
          continue;
        nextChunk(transfer);
        // Erasing invalidates the loop's reference, so the method returns straight after it.
        std::erase_if(m_transfers, [](const Transfer& t) { return t.finished; });
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

void X11Selections::answer(const XSelectionRequestEvent& request) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = request.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  // None means refusal and stays in place unless a branch below succeeds. The requestor gets a
  // reply either way and isn't left waiting.
  reply.property = None;
  Atom property = request.property == None ? request.target : request.property;  // obsolete clients
  if (Owned* entry = owned(request.selection)) {
    Atom target = request.target;
    if (target == m_targets) {
      Atom offered[] = {m_targets, m_utf8, m_text, m_plainUtf8, m_string, m_plain};
      XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), sizeof offered / sizeof offered[0]);
      reply.property = property;
    } else if (target == m_utf8 || target == m_text || target == m_plainUtf8) {
      // A request for TEXT leaves the encoding to the owner, so the property is typed UTF8_STRING
      // to say what was chosen.
      if (deliver(request.requestor, property, target == m_plainUtf8 ? m_plainUtf8 : m_utf8, entry->utf8))
        reply.property = property;
    } else if (target == m_string || target == m_plain) {
      if (deliver(request.requestor, property, target, entry->latin1)) reply.property = property;
    }
  }
  XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(m_display);
}

bool X11Selections::deliver(Window requestor, Atom property, Atom type,
                            const std::shared_ptr<const std::string>& data) {
  if (data->size() <= m_chunk) {
    XChangeProperty(m_display, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
    return true;
  }
  if (m_transfers.size() >= kMaxTransfers) return false;
  // The requestor's property deletions tell us when to send the next chunk.
  XSelectInput(m_display, requestor, PropertyChangeMask);
  // The INCR property carries the total size, not text. Its deletion is what calls for the first
  // chunk, so the transfer starts with nothing sent.
  long size = static_cast<long>(data->size());
  XChangeProperty(m_display, requestor, property, m_incr, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&size), 1);
  m_transfers.push_back(
      Transfer{requestor, property, type, data, 0, false, std::chrono::steady_clock::now()});
  return true;
}

void X11Selections::nextChunk(Transfer& transfer) {
  // With a chunk of 262144 bytes, a text of 600000 goes out as 262144, 262144, 75712 and then 0,
  // four calls in all.
  std::size_t length = std::min(m_chunk, transfer.data->size() - transfer.sent);
  XChangeProperty(m_display, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(transfer.data->data() + transfer.sent),
                  static_cast<int>(length));
  transfer.sent += length;
  transfer.finished = length == 0;  // the empty chunk ends the transfer
  transfer.lastProgress = std::chrono::steady_clock::now();
  if (transfer.finished) XSelectInput(m_display, transfer.requestor, NoEventMask);
  XFlush(m_display);
}

void X11Selections::dropStale() {
  if (m_transfers.empty()) return;
  auto now = std::chrono::steady_clock::now();
  std::erase_if(m_transfers, [now](const Transfer& t) { return now - t.lastProgress > kTransferTimeout; });
}
}  // namespace zor::gui::detail

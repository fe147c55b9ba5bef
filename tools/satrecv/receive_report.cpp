/*
 * Collects the receiver's events under a lock and turns them at the end into printed lines and an
 * exit status. A decoding event only replaces the name shown in the progress line; other events
 * become entries, which startRefusal and finish search by kind. The drawing state needs no lock
 * because onEvent does not touch it. The main program calls blocksArrived while it reads, then
 * inputEnded, then decodingWaits while files are left, and finish last.
 */
#include "receive_report.h"

#include <chrono>
#include <cstdio>

#include "zor/satfeed.h"

namespace satrecv {
namespace {

constexpr long long kDrawIntervalMs = 200;

// The steady clock keeps the drawing interval right when the system time is changed.
long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string escapedName(std::string_view name) {
  std::string text;
  for (const char c : name) {
    // Where char is signed, a byte such as 0xE4 would be negative and print as FFFFFFE4, cut short
    // by the buffer.
    const auto byte = static_cast<unsigned char>(c);
    // Doubling the backslash keeps a name that literally contains \x0A distinct from one with a
    // line feed.
    if (c == '\\') {
      text += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    } else {
      text += c;
    }
  }
  return text;
}

// Copies the texts, with null becoming empty, so the report does not depend on the caller's
// pointers after the call.
void ReceiveReport::onEvent(void* context, int event, const char* subject, long long size,
                            const char* reason) {
  auto* report = static_cast<ReceiveReport*>(context);
  std::lock_guard lock(report->m_mutex);
  if (event == SATFEED_EVENT_DECODING) {
    report->m_decoding = subject ? subject : "";
    return;
  }
  report->m_entries.push_back(Entry{event, subject ? subject : "", size, reason ? reason : ""});
}

std::string ReceiveReport::startRefusal() const {
  std::lock_guard lock(m_mutex);
  for (const Entry& entry : m_entries)
    if (entry.event == SATFEED_EVENT_START_REFUSED) return entry.reason;
  return "";
}

void ReceiveReport::draw(const std::string& text, int phase) {
  if (!m_terminal) return;
  const long long now = nowMs();
  // A text that comes too early is dropped, not queued: after a drawing at 1000 ms, one at 1150 is
  // skipped and one at 1200 is drawn.
  if (m_drawn && phase == m_phase && now - m_lastDraw < kDrawIntervalMs) return;
  m_phase = phase;
  m_lastDraw = now;
  m_drawn = true;
  std::fprintf(stderr, "\r\033[Ksatrecv: %s", text.c_str());
  std::fflush(stderr);
}

void ReceiveReport::blocksArrived(unsigned long taken) { draw(std::to_string(taken) + " blocks taken", 1); }

void ReceiveReport::inputEnded(unsigned long taken, unsigned long ignored) {
  // Erases the progress line so the lasting line starts clean. Resetting m_drawn lets the next
  // progress text appear at once.
  if (m_drawn) std::fprintf(stderr, "\r\033[K");
  m_drawn = false;
  std::fprintf(stderr, "satrecv: %lu blocks taken, %lu ignored\n", taken, ignored);
}

void ReceiveReport::decodingWaits(std::size_t readyFiles) {
  std::string decoding;
  std::size_t done = 0;
  {
    // Copies under the lock and draws after it, so terminal output does not hold up onEvent.
    std::lock_guard lock(m_mutex);
    decoding = m_decoding;
    done = m_entries.size();
  }
  std::string text = "decoding: " + std::to_string(readyFiles) + " received file(s) left, " +
                     std::to_string(done) + " finished";
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is shown.
  if (!decoding.empty()) text += " (" + escapedName(decoding.substr(decoding.rfind('/') + 1)) + ")";
  draw(text, 2);
}

int ReceiveReport::finish(bool allDecoded, unsigned long taken, double waitSeconds) {
  if (m_drawn) std::fprintf(stderr, "\r\033[K");
  // Held to the end, so an event arriving meanwhile cannot change the entries being counted.
  std::lock_guard lock(m_mutex);
  std::size_t delivered = 0, refused = 0, lost = 0;
  for (const Entry& e : m_entries) {
    switch (e.event) {
      case SATFEED_EVENT_DELIVERED:
        ++delivered;
        std::printf("delivered %s %lld\n", escapedName(e.subject).c_str(), e.size);
        break;
      case SATFEED_EVENT_REFUSED:
        ++refused;
        std::fprintf(stderr, "satrecv: refused \"%s\": %s\n", escapedName(e.subject).c_str(),
                     escapedName(e.reason).c_str());
        break;
      case SATFEED_EVENT_NOT_REBUILT:
        ++lost;
        std::fprintf(stderr, "satrecv: not rebuilt \"%s\": %s\n", escapedName(e.subject).c_str(),
                     escapedName(e.reason).c_str());
        break;
      default:
        break;
    }
  }
  std::fflush(stdout);
  if (!allDecoded) std::fprintf(stderr, "satrecv: received files still waiting after %.0f s\n", waitSeconds);
  if (delivered == 0 && refused == 0 && lost == 0 && allDecoded)
    std::fprintf(stderr, "satrecv: no file rebuilt: %s\n",
                 taken == 0 ? "the input held no block of channel 46"
                            : "no transmission was complete (its first or last block never came)");
  else if (delivered == 0 && refused == 0)
    std::fprintf(stderr, "satrecv: no file rebuilt\n");
  // A refusal outranks a loss: two delivered, one refused and one lost give 4, while two delivered
  // and one lost give 3.
  if (refused > 0) return kExitFileRefused;
  if (delivered == 0 || lost > 0 || !allDecoded) return kExitNotRebuilt;
  return 0;
}

}  // namespace satrecv

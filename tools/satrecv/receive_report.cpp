// ReceiveReport: the receiver's events as lines, the progress line and the closing summary.
#include "receive_report.h"

#include <chrono>
#include <cstdio>

#include "zor/satfeed.h"

namespace satrecv {
namespace {

// Turns the receiver's events into output and finally into an exit code: delivered files go to
// stdout, everything else printed goes to stderr. onEvent() counts the outcomes and remembers the
// file being decoded and the last failed write, which decodingWaits() and finish() use later.
// Progress is a single terminal line redrawn in place, and a lasting message wipes it first. One
// mutex guards this state; draw() and clearProgress() do not lock it themselves and rely on their
// caller holding it.
constexpr long long kDrawIntervalMs = 200;

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Works byte by byte: a line feed becomes \x0A, so a name cannot break its output line or send
// control codes to the terminal. Doubling the backslash keeps a literal "\x0A" in a name distinct
// from an escaped byte.
std::string escapedName(std::string_view name) {
  std::string text;
  for (const char c : name) {
    // Where char is signed, a byte from 0x80 up would be negative and print as eight hex digits,
    // too long for the buffer.
    const auto byte = static_cast<unsigned char>(c);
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

// context must be the ReceiveReport itself, as it is cast unchecked. Null texts are taken as
// empty.
void ReceiveReport::onEvent(void* context, int event, const char* subjectText, long long size,
                            const char* reasonText) {
  auto* report = static_cast<ReceiveReport*>(context);
  const std::string subject = subjectText ? subjectText : "";
  const std::string reason = reasonText ? reasonText : "";
  std::lock_guard lock(report->m_mutex);
  switch (event) {
    case SATFEED_EVENT_DECODING:
      report->m_decoding = subject;
      return;
    case SATFEED_EVENT_START_REFUSED:
      report->m_startRefusal = reason;
      return;
    case SATFEED_EVENT_DELIVERED:
      report->clearProgress();
      ++report->m_delivered;
      std::printf("delivered %s %lld\n", escapedName(subject).c_str(), size);
      std::fflush(stdout);
      return;
    case SATFEED_EVENT_REFUSED:
      report->clearProgress();
      ++report->m_refused;
      std::fprintf(stderr, "satrecv: refused \"%s\": %s\n", escapedName(subject).c_str(),
                   escapedName(reason).c_str());
      return;
    case SATFEED_EVENT_NOT_REBUILT:
      report->clearProgress();
      ++report->m_notRebuilt;
      std::fprintf(stderr, "satrecv: not rebuilt \"%s\": %s\n", escapedName(subject).c_str(),
                   escapedName(reason).c_str());
      return;
    case SATFEED_EVENT_DELIVERY_WAITS: {
      const std::string what = "cannot write into the delivery folder " + escapedName(folderOf(subject)) +
                               ": " + escapedName(reason);
      // Stored before the check for repeats, so finish() can name the latest obstacle even if it
      // was printed long ago.
      report->m_lastWait = what;
      if (!report->m_waitsReported.insert(what).second) return;  // tried again each poll: said once
      report->clearProgress();
      std::fprintf(stderr, "satrecv: %s (the delivery is tried again)\n", what.c_str());
      return;
    }
    default:
      return;
  }
}

std::string ReceiveReport::startRefusal() const {
  std::lock_guard lock(m_mutex);
  return m_startRefusal;
}

// Writes nothing unless a progress line stands there. As draw() returns early without a terminal,
// redirected output gets no escape sequences.
void ReceiveReport::clearProgress() {
  if (!m_drawn) return;
  std::fprintf(stderr, "\r\033[K");
  m_drawn = false;
}

void ReceiveReport::draw(const std::string& text, int phase) {
  if (!m_terminal) return;
  const long long now = nowMs();
  // Redraws within 200 ms are dropped, except when the phase changes or the line was wiped in
  // between.
  if (m_drawn && phase == m_phase && now - m_lastDraw < kDrawIntervalMs) return;
  m_phase = phase;
  m_lastDraw = now;
  m_drawn = true;
  std::fprintf(stderr, "\r\033[Ksatrecv: %s", text.c_str());
  std::fflush(stderr);
}

void ReceiveReport::blocksArrived(unsigned long taken) {
  std::lock_guard lock(m_mutex);
  draw(std::to_string(taken) + " blocks taken", 1);
}

void ReceiveReport::inputEnded(unsigned long taken, unsigned long ignored) {
  std::lock_guard lock(m_mutex);
  clearProgress();
  std::fprintf(stderr, "satrecv: %lu blocks taken, %lu ignored\n", taken, ignored);
}

void ReceiveReport::decodingWaits(std::size_t readyFiles) {
  std::lock_guard lock(m_mutex);
  const std::size_t done = m_delivered + m_refused + m_notRebuilt;
  std::string text = "decoding: " + std::to_string(readyFiles) + " received file(s) left, " +
                     std::to_string(done) + " finished";
  // Shows the part after the last slash. Without a slash rfind() gives npos, and npos + 1 wraps to
  // 0, which keeps the whole name.
  if (!m_decoding.empty()) text += " (" + escapedName(m_decoding.substr(m_decoding.rfind('/') + 1)) + ")";
  draw(text, 2);
}

int ReceiveReport::finish(bool allDecoded, unsigned long taken, double waitSeconds, bool stopped) {
  std::lock_guard lock(m_mutex);
  clearProgress();
  // Pushes out the delivered lines before the summary goes to stderr.
  std::fflush(stdout);
  if (!allDecoded) {
    if (!m_lastWait.empty())
      std::fprintf(stderr, "satrecv: received files still waiting: %s\n", m_lastWait.c_str());
    else if (stopped)
      std::fprintf(stderr, "satrecv: received files still waiting when stopped\n");
    else
      std::fprintf(stderr, "satrecv: received files still waiting after %.0f s\n", waitSeconds);
  }
  // The hint about the cause is given only if no file had any outcome, none is waiting and the run
  // was not stopped.
  const bool nothing = m_delivered == 0 && m_refused == 0 && m_notRebuilt == 0;
  if (nothing && allDecoded && !stopped)
    std::fprintf(stderr, "satrecv: no file rebuilt: %s\n",
                 taken == 0 ? "the input held no block of channel 46"
                            : "no transmission was complete (its first or last block never came)");
  else if (m_delivered == 0 && m_refused == 0 && !stopped)
    std::fprintf(stderr, "satrecv: no file rebuilt\n");
  std::fprintf(stderr, "satrecv: done: %zu delivered, %zu set aside, %zu lost\n", m_delivered, m_refused,
               m_notRebuilt);
  // The order of these tests ranks the results: 3 delivered, 1 set aside and 1 lost return
  // kExitFileRefused. A stop returns 0 only if nothing was set aside or lost and no failed write
  // left files waiting.
  if (m_refused > 0) return kExitFileRefused;
  if (m_notRebuilt > 0 || (!allDecoded && !m_lastWait.empty())) return kExitNotRebuilt;
  if (stopped) return 0;
  // Reached only without a stop: success needs at least one delivered file and none left waiting.
  if (m_delivered == 0 || !allDecoded) return kExitNotRebuilt;
  return 0;
}

}  // namespace satrecv

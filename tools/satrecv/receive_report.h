// What satrecv tells its user. The receiver's events (zor/satfeed.h) are
// reported as they come, each one flushed line: a delivered file on standard
// output ("delivered PATH SIZE"), every refusal, every file that could not be
// rebuilt and every delivery that has to wait (a delivery folder that is not
// writable, a full disk: once per folder and reason) on standard error. The
// record of deliveries is the receiver's own, no directory is scanned for it.
// On a terminal a progress line on standard error follows the blocks and the
// decoding. At the end one summary line, and the exit status sums it up.
// Names come from the broadcast, so they are printed escaped: a byte outside
// printable ASCII becomes \xNN and a backslash \\.
// onEvent runs on the receiver's thread; everything else on the main thread.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace satrecv {

// Exit statuses besides 0 (every file delivered) and 2 (command line, library
// or input unusable).
inline constexpr int kExitCannotRun = 1;    // the receiver refused to start, no working directory
inline constexpr int kExitNotRebuilt = 3;   // nothing delivered, or a file lost or left waiting
inline constexpr int kExitFileRefused = 4;  // a transmitted file was refused

std::string escapedName(std::string_view name);

class ReceiveReport {
 public:
  explicit ReceiveReport(bool terminal) : m_terminal(terminal) {}

  // The SATFEED_EventHandler; context is the report.
  static void onEvent(void* context, int event, const char* subject, long long size, const char* reason);

  // The reason the receiver gave for refusing to start (empty: none).
  std::string startRefusal() const;

  // Progress while blocks arrive and while the receiver decodes; drawn at
  // most a few times a second, only on a terminal.
  void blocksArrived(unsigned long taken);
  void decodingWaits(std::size_t readyFiles);
  // The line "N blocks taken, M ignored" once the input has ended.
  void inputEnded(unsigned long taken, unsigned long ignored);

  // Prints the summary and returns the exit status. allDecoded: no ready
  // file was left waiting; taken: blocks the receiver took; stopped: ended
  // by a signal, when an empty or unfinished reception is no failure.
  int finish(bool allDecoded, unsigned long taken, double waitSeconds, bool stopped);

 private:
  // With m_mutex held: clears the progress line before a line is written.
  void clearProgress();
  // With m_mutex held: draws at most every kDrawIntervalMs, and at once when
  // the phase changes.
  void draw(const std::string& text, int phase);

  const bool m_terminal;
  mutable std::mutex m_mutex;  // guards everything below
  std::size_t m_delivered = 0;
  std::size_t m_refused = 0;
  std::size_t m_notRebuilt = 0;
  std::set<std::string> m_waitsReported;  // folder and reason of the deliveries that wait
  std::string m_lastWait;                 // the last of them, for the summary
  std::string m_startRefusal;
  std::string m_decoding;  // the receive file being decoded
  long long m_lastDraw = 0;
  int m_phase = 0;
  bool m_drawn = false;
};

}  // namespace satrecv

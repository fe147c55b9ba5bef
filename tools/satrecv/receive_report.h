// What satrecv tells its user. The receiver's events (zor/satfeed.h) are
// collected as they come: the record of deliveries is the receiver's own, no
// directory is scanned for it. On a terminal a progress line on standard error
// follows the blocks and the decoding. At the end the delivered files go to
// standard output ("delivered PATH SIZE"), every refusal and every file that
// could not be rebuilt to standard error with the reason, and the exit status
// sums it up. Names come from the broadcast, so they are printed escaped: a
// byte outside printable ASCII becomes \xNN and a backslash \\.
// onEvent runs on the receiver's thread; everything else on the main thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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

  // Prints the outcome and returns the exit status. allDecoded: no ready file
  // was left waiting; taken: blocks the receiver took.
  int finish(bool allDecoded, unsigned long taken, double waitSeconds);

 private:
  struct Entry {
    int event;
    std::string subject;
    long long size;
    std::string reason;
  };
  // Draws at most every kDrawIntervalMs, and at once when the phase changes.
  void draw(const std::string& text, int phase);

  const bool m_terminal;
  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;  // guarded by m_mutex
  std::string m_decoding;        // guarded by m_mutex: the receive file being decoded
  long long m_lastDraw = 0;
  int m_phase = 0;
  bool m_drawn = false;
};

}  // namespace satrecv

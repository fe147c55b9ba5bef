// CallWatchdog: ends a client session's blocking call when its deadline has
// passed or the session has been cancelled, by stopping the link the call is
// blocked on (connStop). Internal to TesselClient.
//
// The session arms the watchdog for a call, names each link before it blocks
// on it, and disarms it when the call is over; disarm answers whether the
// watchdog fired and why. Once it has fired, every link named later in the
// same call is stopped at once, so the call cannot block again.
//
// Threads: arm, watch and disarm are called by the session's thread. The
// watchdog has one thread of its own, started by the first arm (with every
// signal blocked, so signals go to the program's threads) and joined by the
// destructor. It sleeps while nothing is armed and wakes every 50 ms while a
// call is armed, to see the cancel flag: that flag may be set from any thread
// or a signal handler, which can do nothing but store to it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "zor/connect.h"

namespace zor::rexx_detail {

class CallWatchdog {
 public:
  enum class Verdict { none, timedOut, interrupted };
  using Clock = std::chrono::steady_clock;

  explicit CallWatchdog(const std::atomic<bool>& cancelled);
  ~CallWatchdog();
  CallWatchdog(const CallWatchdog&) = delete;
  CallWatchdog& operator=(const CallWatchdog&) = delete;

  // Starts a call that must be over by deadline (Clock::time_point::max():
  // no deadline, only the cancel flag counts).
  void arm(Clock::time_point deadline);
  // The link the call blocks on from now; null for none. The session does
  // not open or close the named link until it names another or disarms.
  void watch(Connection* link);
  // Ends the call; answers what the watchdog did during it.
  Verdict disarm();

  static constexpr std::chrono::milliseconds cancelCheckInterval{50};

 private:
  void run();

  const std::atomic<bool>& m_cancelled;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_armed = false;
  bool m_quit = false;
  Clock::time_point m_deadline;
  Connection* m_link = nullptr;
  Verdict m_verdict = Verdict::none;
  std::thread m_thread;
};

}  // namespace zor::rexx_detail

// CallWatchdog (call_watchdog.h).
#include "call_watchdog.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>

namespace zor::rexx_detail {

// Bounds a blocking call from a second thread. The session arms a deadline and names its link; the
// watchdog thread records a verdict on a time-out or cancel and stops that link. The state the two
// threads share is guarded by m_mutex, except the atomic cancel flag, which is held by reference
// and must outlive this object.
CallWatchdog::CallWatchdog(const std::atomic<bool>& cancelled) : m_cancelled(cancelled) {}

CallWatchdog::~CallWatchdog() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_one();
  if (m_thread.joinable()) m_thread.join();
}

void CallWatchdog::arm(Clock::time_point deadline) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_armed = true;
    m_deadline = deadline;
    m_link = nullptr;
    m_verdict = Verdict::none;
  }
  if (!m_thread.joinable()) {
    // The new thread inherits the signal mask: block everything for it only.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    m_thread = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  } else {
    m_wake.notify_one();
  }
}

void CallWatchdog::watch(Connection* link) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_link = link;
  if (m_armed && m_verdict != Verdict::none && link != nullptr) connStop(*link);
}

CallWatchdog::Verdict CallWatchdog::disarm() {
  // The watchdog calls connStop under this same lock, so once disarm returns it no longer touches
  // the link.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_armed = false;
  m_link = nullptr;
  return m_verdict;
}

void CallWatchdog::run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_quit) {
    if (!m_armed || m_verdict != Verdict::none) {
      m_wake.wait(lock);
      continue;
    }
    Clock::time_point now = Clock::now();
    // Tested before the deadline, so a call found both cancelled and overdue ends as interrupted.
    if (m_cancelled.load(std::memory_order_relaxed)) {
      m_verdict = Verdict::interrupted;
    } else if (now >= m_deadline) {
      m_verdict = Verdict::timedOut;
    }
    if (m_verdict != Verdict::none) {
      if (m_link != nullptr) connStop(*m_link);
      continue;
    }
    // With 20 ms left it sleeps 20 ms; with no deadline the 50 ms check is the smaller.
    m_wake.wait_until(lock, std::min(m_deadline, now + cancelCheckInterval));
  }
}

}  // namespace zor::rexx_detail

// Event semaphores over a mutex and a condition variable (see zor/semaphores.h).
// A wait on a posted event takes no lock: the posted flag is read first, and
// a wait spins a short, bounded while on it before it sleeps.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "zor/semaphores.h"

namespace zor {

namespace {

// Looks at the posted flag this often before a wait sleeps.
constexpr int spinTries = 200;

void relaxCpu() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

}  // namespace

// Keeps a flag that one thread raises and others wait for. Posting and resetting change the flag
// and the count together under the lock, so an unposted semaphore has a count of 0. A waiter tries
// the flag first and sleeps on the condition variable only when it is not set. The caller holds
// the object from creation until closing, which is refused while a thread is counted as a waiter.
struct ZorEventSem {
  std::mutex lock;
  std::condition_variable wakeUp;
  std::atomic<bool> posted{false};
  unsigned long postCount = 0;  // posts since the last reset
  unsigned long waiters = 0;    // threads inside DosWaitEventSem
};

APIRET DosCreateEventSem(const char* name, HEV* event, unsigned long attributes, bool posted) {
  if (!event) return zor::semrc::invalidHandle;
  if (name || (attributes & zor::semShared)) return zor::semrc::invalidParameter;
  HEV created = new (std::nothrow) ZorEventSem;
  if (!created) return zor::semrc::notEnoughMemory;
  if (posted) {
    created->posted.store(true);
    created->postCount = 1;
  }
  *event = created;
  return zor::semrc::noError;
}

APIRET DosPostEventSem(HEV event) {
  if (!event) return zor::semrc::invalidHandle;
  std::lock_guard guard(event->lock);
  // Repeated posts count too: a semaphore created posted and then posted once more reports 2 at
  // the next reset.
  ++event->postCount;
  if (event->posted.load(std::memory_order_relaxed)) return zor::semrc::alreadyPosted;
  // Pairs with the acquire load in the wait, so a thread that skips the lock still sees what the
  // poster wrote before.
  event->posted.store(true, std::memory_order_release);
  if (event->waiters > 0) event->wakeUp.notify_all();
  return zor::semrc::noError;
}

APIRET DosWaitEventSem(HEV event, unsigned long timeoutMs) {
  if (!event) return zor::semrc::invalidHandle;
  if (event->posted.load(std::memory_order_acquire)) return zor::semrc::noError;
  if (timeoutMs == zor::semImmediateReturn) return zor::semrc::timeout;
  // A post that comes within a microsecond or so is taken without sleeping.
  for (int i = 0; i < spinTries; ++i) {
    relaxCpu();
    if (event->posted.load(std::memory_order_acquire)) return zor::semrc::noError;
  }
  auto isPosted = [event] { return event->posted.load(std::memory_order_relaxed); };
  std::unique_lock guard(event->lock);
  ++event->waiters;
  bool arrived = true;
  if (timeoutMs == zor::semIndefiniteWait)
    event->wakeUp.wait(guard, isPosted);
  else
    arrived = event->wakeUp.wait_for(guard, std::chrono::milliseconds(timeoutMs), isPosted);
  --event->waiters;
  return arrived ? zor::semrc::noError : zor::semrc::timeout;
}

APIRET DosResetEventSem(HEV event, unsigned long* postCount) {
  if (!event) return zor::semrc::invalidHandle;
  std::lock_guard guard(event->lock);
  // Written before the state is checked, so the caller also gets the count, then 0, with
  // alreadyReset.
  if (postCount) *postCount = event->postCount;
  if (!event->posted.load(std::memory_order_relaxed)) return zor::semrc::alreadyReset;
  event->posted.store(false, std::memory_order_relaxed);
  event->postCount = 0;
  return zor::semrc::noError;
}

APIRET DosCloseEventSem(HEV event) {
  if (!event) return zor::semrc::invalidHandle;
  {
    // The block releases the lock before the delete, since a mutex must not be destroyed while
    // held.
    std::lock_guard guard(event->lock);
    if (event->waiters > 0) return zor::semrc::semBusy;
  }
  delete event;
  return zor::semrc::noError;
}

}  // namespace zor

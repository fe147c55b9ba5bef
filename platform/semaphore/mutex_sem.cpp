// Mutex semaphores over a timed mutex with an owner and a request depth (see
// zor/semaphores.h). Only the owning thread ever stores its own id into the
// owner field, so a thread that reads its own id there really owns the mutex.
// A request for a held mutex first spins a short, bounded while: the
// sections it guards are short, and a hand-off through the kernel (sleep and
// wake-up of the waiter) costs far more than waiting for the owner to leave.
#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "zor/semaphores.h"

namespace zor {

struct ZorMutexSem {
  std::timed_mutex mutex;
  std::atomic<std::thread::id> owner{};
  unsigned long depth = 0;  // requests of the owner not yet released
};

namespace {

// Try-locks spent before a request blocks: a few microseconds of spinning,
// less than one sleep and wake-up through the kernel.
constexpr int spinTries = 200;

void relaxCpu() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

// Takes the mutex if it comes free within the spin. It watches the owner
// field and tries the lock only when nobody is recorded there, so spinning
// threads do not keep taking the lock's cache line from the owner.
bool spinLock(HMTX mutex) {
  for (int i = 0; i < spinTries; ++i) {
    relaxCpu();
    if (mutex->owner.load(std::memory_order_relaxed) == std::thread::id() && mutex->mutex.try_lock())
      return true;
  }
  return false;
}

void becomeOwner(HMTX mutex) {
  mutex->owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  mutex->depth = 1;
}

}  // namespace

APIRET DosCreateMutexSem(const char* name, HMTX* mutex, unsigned long attributes, bool owned) {
  if (!mutex) return zor::semrc::invalidHandle;
  if (name || (attributes & zor::semShared)) return zor::semrc::invalidParameter;
  HMTX created = new (std::nothrow) ZorMutexSem;
  if (!created) return zor::semrc::notEnoughMemory;
  if (owned) {
    created->mutex.lock();
    becomeOwner(created);
  }
  *mutex = created;
  return zor::semrc::noError;
}

APIRET DosRequestMutexSem(HMTX mutex, unsigned long timeoutMs) {
  if (!mutex) return zor::semrc::invalidHandle;
  if (mutex->owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
    ++mutex->depth;
    return zor::semrc::noError;
  }
  // A free mutex is taken without reading the clock for the time-out.
  bool taken = mutex->mutex.try_lock();
  if (!taken && timeoutMs != zor::semImmediateReturn) taken = spinLock(mutex);
  if (!taken && timeoutMs == zor::semIndefiniteWait) {
    mutex->mutex.lock();
    taken = true;
  } else if (!taken && timeoutMs != zor::semImmediateReturn) {
    taken = mutex->mutex.try_lock_for(std::chrono::milliseconds(timeoutMs));
  }
  if (!taken) return zor::semrc::timeout;
  becomeOwner(mutex);
  return zor::semrc::noError;
}

APIRET DosReleaseMutexSem(HMTX mutex) {
  if (!mutex) return zor::semrc::invalidHandle;
  if (mutex->owner.load(std::memory_order_relaxed) != std::this_thread::get_id()) return zor::semrc::notOwner;
  if (--mutex->depth == 0) {
    mutex->owner.store(std::thread::id(), std::memory_order_relaxed);
    mutex->mutex.unlock();
  }
  return zor::semrc::noError;
}

APIRET DosCloseMutexSem(HMTX mutex) {
  if (!mutex) return zor::semrc::invalidHandle;
  if (mutex->owner.load(std::memory_order_relaxed) != std::thread::id()) return zor::semrc::semBusy;
  if (!mutex->mutex.try_lock()) return zor::semrc::semBusy;
  mutex->mutex.unlock();
  delete mutex;
  return zor::semrc::noError;
}

}  // namespace zor

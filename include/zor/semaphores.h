/// @file
/// Event and mutex semaphores with the operating system's calling form: the
/// stand-in for DosCreateEventSem and friends that the priority queue and the
/// request objects are written against.
///
/// Semaphores here are private to the process and unnamed; a handle is an
/// opaque pointer that stays valid until the Close call that succeeds. Every
/// call answers 0 or one of the return codes in zor::semrc (the system's own
/// numbers):
///   6   invalidHandle   a null handle, or a null output pointer
///   8   notEnoughMemory the semaphore could not be made
///   87  invalidParameter a name, or the shared attribute (not supported here)
///   288 notOwner        releasing a mutex the calling thread does not own
///   299 alreadyPosted   posting an event that is already posted (it counts)
///   300 alreadyReset    resetting an event that is not posted
///   301 semBusy         closing a semaphore that a thread waits on or owns
///   640 timeout         the time-out ran out before the event or the mutex came
/// Time-outs are in milliseconds; semIndefiniteWait waits for ever and
/// semImmediateReturn does not wait at all.
///
/// An event semaphore stays posted until it is reset: every wait returns while
/// it is posted. A mutex semaphore may be requested again by the thread that
/// owns it (each request needs its release). All calls are thread-safe; a
/// semaphore must not be used after the Close that succeeded.
#pragma once

namespace zor {

typedef struct ZorEventSem* HEV;
typedef struct ZorMutexSem* HMTX;
typedef unsigned long APIRET;

namespace semrc {
constexpr APIRET noError = 0;
constexpr APIRET invalidHandle = 6;
constexpr APIRET notEnoughMemory = 8;
constexpr APIRET invalidParameter = 87;
constexpr APIRET notOwner = 288;
constexpr APIRET alreadyPosted = 299;
constexpr APIRET alreadyReset = 300;
constexpr APIRET semBusy = 301;
constexpr APIRET timeout = 640;
}  // namespace semrc
constexpr unsigned long semIndefiniteWait = 0xFFFFFFFFUL;
constexpr unsigned long semImmediateReturn = 0;
constexpr unsigned long semShared = 0x20;  ///< DC_SEM_SHARED: refused with 87
}  // namespace zor

namespace zor {

/// Event semaphores.
APIRET DosCreateEventSem(const char* name, HEV* event, unsigned long attributes, bool posted);
APIRET DosPostEventSem(HEV event);
APIRET DosWaitEventSem(HEV event, unsigned long timeoutMs);
/// Stores the number of posts since the last reset in *postCount (may be null).
APIRET DosResetEventSem(HEV event, unsigned long* postCount);
APIRET DosCloseEventSem(HEV event);

/// Mutex semaphores.
APIRET DosCreateMutexSem(const char* name, HMTX* mutex, unsigned long attributes, bool owned);
APIRET DosRequestMutexSem(HMTX mutex, unsigned long timeoutMs);
APIRET DosReleaseMutexSem(HMTX mutex);
APIRET DosCloseMutexSem(HMTX mutex);

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::APIRET;
using zor::DosCloseEventSem;
using zor::DosCloseMutexSem;
using zor::DosCreateEventSem;
using zor::DosCreateMutexSem;
using zor::DosPostEventSem;
using zor::DosReleaseMutexSem;
using zor::DosRequestMutexSem;
using zor::DosResetEventSem;
using zor::DosWaitEventSem;
using zor::HEV;
using zor::HMTX;
using zor::ZorEventSem;
using zor::ZorMutexSem;
#endif

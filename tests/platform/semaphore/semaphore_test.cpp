// Event and mutex semaphores: posting, waiting, time-outs, ownership and the
// return codes the queue and the request objects pass on.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "zor/semaphores.h"

namespace rc = zor::semrc;

// Runs the event and mutex calls on unnamed semaphores and checks the codes they return. A test
// that creates a semaphore closes it last, after its threads have been joined. Creation is checked
// with ASSERT because the steps after it need a valid handle. Order carries the meaning: a code
// such as alreadyPosted or notOwner depends on the calls made before it.
TEST(EventSem, PostedEventReleasesEveryWaitUntilReset) {
  HEV event = nullptr;
  ASSERT_EQ(DosCreateEventSem(nullptr, &event, 0, false), rc::noError);
  EXPECT_EQ(DosWaitEventSem(event, zor::semImmediateReturn), rc::timeout);
  EXPECT_EQ(DosPostEventSem(event), rc::noError);
  EXPECT_EQ(DosPostEventSem(event), rc::alreadyPosted);
  EXPECT_EQ(DosWaitEventSem(event, zor::semImmediateReturn), rc::noError);
  // A successful wait leaves the event posted. If the wait above had consumed the post, this one
  // would block for good.
  EXPECT_EQ(DosWaitEventSem(event, zor::semIndefiniteWait), rc::noError);
  unsigned long posts = 0;
  EXPECT_EQ(DosResetEventSem(event, &posts), rc::noError);
  // Both posts count, also the one that returned alreadyPosted, so the reset reports 2.
  EXPECT_EQ(posts, 2u);
  EXPECT_EQ(DosResetEventSem(event, &posts), rc::alreadyReset);
  EXPECT_EQ(posts, 0u);
  EXPECT_EQ(DosWaitEventSem(event, 20), rc::timeout);
  EXPECT_EQ(DosCloseEventSem(event), rc::noError);
}

TEST(EventSem, CreatedPostedOnRequest) {
  HEV event = nullptr;
  ASSERT_EQ(DosCreateEventSem(nullptr, &event, 0, true), rc::noError);
  EXPECT_EQ(DosWaitEventSem(event, zor::semImmediateReturn), rc::noError);
  EXPECT_EQ(DosCloseEventSem(event), rc::noError);
}

TEST(EventSem, PostWakesWaiterOnOtherThread) {
  HEV event = nullptr;
  ASSERT_EQ(DosCreateEventSem(nullptr, &event, 0, false), rc::noError);
  std::atomic<bool> started{false};
  std::atomic<APIRET> waitResult{999};
  std::thread waiter([&] {
    started = true;
    waitResult = DosWaitEventSem(event, zor::semIndefiniteWait);
  });
  while (!started) std::this_thread::yield();
  // The flag is set before the wait begins, so the waiter may not be blocked yet. Either order
  // works: without a post the wait cannot return, and a post made first stays in force until the
  // wait sees it.
  EXPECT_EQ(waitResult.load(), 999u);  // nothing posted yet
  EXPECT_EQ(DosPostEventSem(event), rc::noError);
  waiter.join();
  EXPECT_EQ(waitResult.load(), rc::noError);
  EXPECT_EQ(DosCloseEventSem(event), rc::noError);
}

TEST(EventSem, BadArgumentsGiveTheirCodes) {
  HEV event = nullptr;
  EXPECT_EQ(DosCreateEventSem(nullptr, nullptr, 0, false), rc::invalidHandle);
  EXPECT_EQ(DosCreateEventSem("\\SEM32\\NAMED", &event, 0, false), rc::invalidParameter);
  EXPECT_EQ(DosCreateEventSem(nullptr, &event, zor::semShared, false), rc::invalidParameter);
  EXPECT_EQ(DosPostEventSem(nullptr), rc::invalidHandle);
  EXPECT_EQ(DosWaitEventSem(nullptr, 0), rc::invalidHandle);
  EXPECT_EQ(DosResetEventSem(nullptr, nullptr), rc::invalidHandle);
  EXPECT_EQ(DosCloseEventSem(nullptr), rc::invalidHandle);
}

TEST(MutexSem, OwnerMayRequestAgainAndMustReleaseEachRequest) {
  HMTX mutex = nullptr;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, false), rc::noError);
  EXPECT_EQ(DosReleaseMutexSem(mutex), rc::notOwner);
  EXPECT_EQ(DosRequestMutexSem(mutex, zor::semIndefiniteWait), rc::noError);
  EXPECT_EQ(DosRequestMutexSem(mutex, zor::semImmediateReturn), rc::noError);
  // The thread holds two requests here, and a refused close leaves the mutex usable for the steps
  // below.
  EXPECT_EQ(DosCloseMutexSem(mutex), rc::semBusy);
  EXPECT_EQ(DosReleaseMutexSem(mutex), rc::noError);
  // One of two requests is released, so the mutex is still owned. This request has to come from
  // another thread, since the owner's own would succeed.
  std::thread other([&] { EXPECT_EQ(DosRequestMutexSem(mutex, zor::semImmediateReturn), rc::timeout); });
  other.join();
  EXPECT_EQ(DosReleaseMutexSem(mutex), rc::noError);
  EXPECT_EQ(DosReleaseMutexSem(mutex), rc::notOwner);
  EXPECT_EQ(DosCloseMutexSem(mutex), rc::noError);
}

TEST(MutexSem, RequestTimesOutWhileAnotherThreadOwnsIt) {
  HMTX mutex = nullptr;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, true), rc::noError);
  std::thread other([&] {
    EXPECT_EQ(DosRequestMutexSem(mutex, 30), rc::timeout);
    // A timed-out request gives no ownership, so there is nothing to release.
    EXPECT_EQ(DosReleaseMutexSem(mutex), rc::notOwner);
  });
  other.join();
  EXPECT_EQ(DosReleaseMutexSem(mutex), rc::noError);
  std::thread taker([&] {
    EXPECT_EQ(DosRequestMutexSem(mutex, 30000), rc::noError);
    EXPECT_EQ(DosReleaseMutexSem(mutex), rc::noError);
  });
  taker.join();
  EXPECT_EQ(DosCloseMutexSem(mutex), rc::noError);
}

TEST(MutexSem, GuardsACounterAcrossThreads) {
  HMTX mutex = nullptr;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, false), rc::noError);
  // A plain long, so the mutex alone keeps the increments from racing.
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        // ASSERT inside the lambda leaves just this thread's function. The counter then ends below
        // 4 * 20000 = 80000 and the check after the joins fails too.
        ASSERT_EQ(DosRequestMutexSem(mutex, zor::semIndefiniteWait), rc::noError);
        ++counter;
        ASSERT_EQ(DosReleaseMutexSem(mutex), rc::noError);
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, 80000);
  EXPECT_EQ(DosCloseMutexSem(mutex), rc::noError);
}

TEST(MutexSem, BadArgumentsGiveTheirCodes) {
  HMTX mutex = nullptr;
  EXPECT_EQ(DosCreateMutexSem(nullptr, nullptr, 0, false), rc::invalidHandle);
  EXPECT_EQ(DosCreateMutexSem("\\SEM32\\NAMED", &mutex, 0, false), rc::invalidParameter);
  EXPECT_EQ(DosRequestMutexSem(nullptr, 0), rc::invalidHandle);
  EXPECT_EQ(DosReleaseMutexSem(nullptr), rc::invalidHandle);
  EXPECT_EQ(DosCloseMutexSem(nullptr), rc::invalidHandle);
}

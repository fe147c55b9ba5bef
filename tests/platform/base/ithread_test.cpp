// Tests of IThread: the chosen stack size, joining on destruction and a refused start's error.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/support/thread_stack.h"
#include "zor/iexception.h"
#include "zor/ithread.h"

TEST(IThread, RunsBodyWithChosenStackAndJoins) {
  std::atomic<size_t> stack{0};
  {
    IThread thread;
    thread.setStackSize(65536).start([&] { stack = zor_test::currentThreadStackSize(); });
    EXPECT_TRUE(thread.isStarted());
    EXPECT_THROW(thread.start([] {}), IException);
  }  // the destructor joins
  EXPECT_EQ(stack.load(), 65536u);
}

TEST(IThread, RefusedThreadThrowsWithSystemError) {
  IThread thread;
  thread.setStackSize(1);  // below the system's minimum
  try {
    thread.start([] {});
    FAIL() << "start succeeded";
  } catch (const IException& e) {
    EXPECT_NE(e.errorId(), 0u);
  }
  EXPECT_FALSE(thread.isStarted());
  thread.join();  // nothing to wait for
}

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>

#include "zor/iexception.h"
#include "zor/ithread.h"

TEST(IThread, RunsBodyWithChosenStackAndJoins) {
  std::atomic<size_t> stack{0};
  {
    IThread thread;
    thread.setStackSize(65536).start([&] {
      pthread_attr_t attributes;
      pthread_getattr_np(pthread_self(), &attributes);
      size_t size = 0;
      pthread_attr_getstacksize(&attributes, &size);
      pthread_attr_destroy(&attributes);
      stack = size;
    });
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

// The stack size the calling thread was created with, for tests that check the
// stack a thread was given.
#pragma once

#include <pthread.h>

#include <cstddef>

namespace zor_test {

inline std::size_t currentThreadStackSize() {
  pthread_attr_t attributes;
  pthread_getattr_np(pthread_self(), &attributes);
  std::size_t size = 0;
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size;
}

}  // namespace zor_test

/// @file
/// IThread: the platform's thread class, as the connection libraries use it.
///
/// An IThread object owns at most one running thread. setStackSize chooses the
/// stack of the thread started next (0 keeps the system default); start runs
/// the body on a new thread and throws IException when the system refuses to
/// create it. join waits for the thread to end. The destructor joins a thread
/// that is still running, so an IThread never outlives its thread; threads are
/// stopped cooperatively (their body returns), never killed.
///
/// One object is controlled by one thread at a time (start, join and the
/// destructor are not called concurrently on the same object).
#pragma once

#include <pthread.h>
#include <functional>

namespace zor {

class IThread {
 public:
  IThread() = default;
  IThread(const IThread&) = delete;
  IThread& operator=(const IThread&) = delete;
  virtual ~IThread();

  IThread& setStackSize(unsigned long bytes);
  unsigned long stackSize() const { return m_stackSize; }

  /// Runs body on a new thread. Throws IException (errorId: the system's error
  /// number) when the thread cannot be created or one is already running.
  void start(std::function<void()> body);
  /// Waits until the thread has ended; returns at once when none was started.
  void join();
  bool isStarted() const { return m_started; }

 private:
  static void* threadMain(void* self);

  std::function<void()> m_body;
  pthread_t m_thread{};
  unsigned long m_stackSize = 0;
  bool m_started = false;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IThread;
#endif

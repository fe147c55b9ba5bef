// IThread on POSIX threads: a body run on a thread with a chosen stack size.
#include "zor/ithread.h"

#include <cstring>
#include <string>

#include "zor/iexception.h"

namespace zor {

// The running thread uses m_body inside this object, so destruction blocks until the body has
// returned.
IThread::~IThread() { join(); }

IThread& IThread::setStackSize(unsigned long bytes) {
  m_stackSize = bytes;
  return *this;
}

void IThread::start(std::function<void()> body) {
  // m_started is cleared only by join, so even a thread whose body has returned must be joined
  // before the next start.
  if (m_started) throw IException("IThread::start: thread already running", 0, "IThread");
  // Stored before pthread_create, because the new thread may call it at once.
  m_body = std::move(body);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int rc = 0;
  // Size 0 keeps the system's default. A refused size skips the creation and is thrown below like
  // any other failure.
  if (m_stackSize != 0) rc = pthread_attr_setstacksize(&attributes, m_stackSize);
  if (rc == 0) rc = pthread_create(&m_thread, &attributes, &IThread::threadMain, this);
  pthread_attr_destroy(&attributes);
  if (rc != 0) {
    m_body = nullptr;
    std::string text = std::string("IThread::start: ") + std::strerror(rc);
    throw IException(text.c_str(), static_cast<unsigned long>(rc), "IThread");
  }
  m_started = true;
}

void IThread::join() {
  if (!m_started) return;
  pthread_join(m_thread, nullptr);
  m_started = false;
  m_body = nullptr;
}

void* IThread::threadMain(void* self) {
  static_cast<IThread*>(self)->m_body();
  return nullptr;
}

}  // namespace zor

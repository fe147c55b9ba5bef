// Chunked socket transfers of the transport modules (linkio.h).
#include "linkio.h"

#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "diagnostics.h"

namespace zor::linkio {

namespace {

// After recv answered 0: was it our own stop() (both directions shut down
// here) rather than the peer closing? Sending nothing tells them apart.
bool stoppedHere(int handle) {
  return ::send(handle, nullptr, 0, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EPIPE;
}

}  // namespace

unsigned long readChunks(const char* module, int handle, void* buffer, unsigned length, unsigned* got) {
  *got = 0;
  auto* bytes = static_cast<char*>(buffer);
  unsigned total = 0;
  unsigned remaining = length;
  bool peerClosed = false;
  while (remaining > 0) {
    unsigned ask = std::min(remaining, chunkSize);
    ssize_t n;
    do n = ::recv(handle, bytes + total, ask, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
      int error = errno;
      report("%s: recv returned %i", module, error);
      return static_cast<unsigned long>(error);
    }
    if (n == 0) {
      peerClosed = true;
      break;
    }
    remaining -= static_cast<unsigned>(n);
    total += static_cast<unsigned>(n);
    if (static_cast<unsigned>(n) < ask) break;
    if (remaining > 0) sched_yield();  // more to come: let other threads run first
  }
  if (peerClosed && total == 0) {
    if (stoppedHere(handle)) {
      report("%s: recv returned %i", module, ECANCELED);
      return ECANCELED;
    }
    report("%s: recv returned 0 bytes", module);
    return 0;
  }
  // Bytes that came before the end of the link are handed out; the next call
  // reports the end.
  *got = total;
  return 0;
}

unsigned long writeChunks(const char* module, int handle, const void* data, unsigned length, unsigned* sent) {
  *sent = 0;
  const auto* bytes = static_cast<const char*>(data);
  unsigned total = 0;
  unsigned remaining = length;
  ssize_t n = 1;
  while (remaining > 0) {
    do n = ::send(handle, bytes + total, std::min(remaining, chunkSize), MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    if (n <= 0) break;
    remaining -= static_cast<unsigned>(n);
    total += static_cast<unsigned>(n);
    if (remaining > 0) sched_yield();
  }
  if (n < 0) {
    int error = errno;
    report("%s: send returned %i", module, error);
    return static_cast<unsigned long>(error);
  }
  if (n == 0) report("%s: send returned 0 bytes", module);
  *sent = total;
  return 0;
}

unsigned long setBlocking(const char* module, int handle, int block) {
  int nonBlocking = block == 0 ? 1 : 0;
  if (::ioctl(handle, FIONBIO, &nonBlocking) < 0) {
    int error = errno;
    report("%s: ioctl returned %i", module, error);
    return static_cast<unsigned long>(error);
  }
  return 0;
}

unsigned long closeHandle(const char* module, int handle) {
  if (::close(handle) < 0) {
    int error = errno;
    report("%s: close returned %i", module, error);
    return static_cast<unsigned long>(error);
  }
  return 0;
}

unsigned long stopHandle(const char* module, int handle) {
  if (::shutdown(handle, SHUT_RDWR) < 0) {
    int error = errno;
    report("%s: so_cancel returned %i", module, error);
    return static_cast<unsigned long>(error);
  }
  return 0;
}

bool keepAccepting(const char* module, int error) {
  switch (error) {
    case EINTR:
    case ECONNABORTED:  // that one client is gone
      return true;
    case EBADF:
    case EINVAL:  // the listening socket was shut down or closed
    case ENOTSOCK:
    case EOPNOTSUPP:
      return false;
    default:  // out of descriptors, buffers or memory, a protocol error: wait and go on
      report("%s: accept returned %i; still listening", module, error);
      std::this_thread::sleep_for(acceptBackOff);
      return true;
  }
}

}  // namespace zor::linkio

// Socket calls shared by the transport modules TCPLINK and PIPELINK: the
// bodies of their read, write, setBlock, close and stop entry points, and a
// macro that defines those five entry points of one module.
//
// Transfers are cut into chunks of at most 16000 bytes and the thread yields
// after each full chunk, so one large transfer does not monopolise the
// processor (not after the last one: there is nothing left to hand over).
// Every failure is written as one line to standard error, starting with the
// module's name ("TCPLink: recv returned %i"), and returned as the socket
// error number; identical lines are rate-limited (diagnostics.h). No state
// beyond that: callable on any thread; stop is meant to be called from
// another thread than the one blocked on the handle.
#pragma once

#include <chrono>

namespace zor::linkio {

inline constexpr unsigned chunkSize = 16000;
inline constexpr std::chrono::milliseconds acceptBackOff{100};

// Receives up to length bytes. Returns as soon as one chunk comes back short.
// A peer that closed gives 0 bytes with result 0; a link stopped by stop()
// gives ECANCELED.
unsigned long readChunks(const char* module, int handle, void* buffer, unsigned length, unsigned* got);
// Sends length bytes, chunk by chunk (never raising SIGPIPE).
unsigned long writeChunks(const char* module, int handle, const void* data, unsigned length, unsigned* sent);
// Nonzero block: blocking mode; 0: non-blocking.
unsigned long setBlocking(const char* module, int handle, int block);
unsigned long closeHandle(const char* module, int handle);
// Cancels the calls blocked on the handle: both directions are shut down.
unsigned long stopHandle(const char* module, int handle);

// After accept() failed with error: false when the listening socket itself
// is closed or shut down (the loop ends); true otherwise. A failure that is
// not about one client (out of descriptors, memory or buffers, a protocol
// error) is reported as one rate-limited line and waited out for
// acceptBackOff, so a listening port survives descriptor exhaustion.
bool keepAccepting(const char* module, int error);

}  // namespace zor::linkio

namespace zor {

// Defines the C-linkage entry points prefix_read, prefix_write,
// prefix_setBlock, prefix_close and prefix_stop over the calls above, with
// moduleName ("TCPLink") starting their error lines, and gives each the
// exported name read ... stop in the version node versionNode ("TCPLINK_1.0")
// as a non-default version, which only dlvsym finds. The module writes its
// own prefix_open and the version script that keeps the prefix_* names local.
#define ZOR_LINKIO_ENTRY_POINTS(prefix, moduleName, versionNode)                                             \
  extern "C" unsigned long prefix##_read(int handle, void* buffer, unsigned length, unsigned* got) {         \
    return zor::linkio::readChunks(moduleName, handle, buffer, length, got);                                 \
  }                                                                                                          \
  extern "C" unsigned long prefix##_write(int handle, const void* data, unsigned length, unsigned* sent) {   \
    return zor::linkio::writeChunks(moduleName, handle, data, length, sent);                                 \
  }                                                                                                          \
  extern "C" unsigned long prefix##_setBlock(int handle, int block) {                                        \
    return zor::linkio::setBlocking(moduleName, handle, block);                                              \
  }                                                                                                          \
  extern "C" unsigned long prefix##_close(int handle) {                                                      \
    return zor::linkio::closeHandle(moduleName, handle);                                                     \
  }                                                                                                          \
  extern "C" unsigned long prefix##_stop(int handle) { return zor::linkio::stopHandle(moduleName, handle); } \
  __asm__(".symver " #prefix "_read,read@" versionNode);                                                     \
  __asm__(".symver " #prefix "_write,write@" versionNode);                                                   \
  __asm__(".symver " #prefix "_setBlock,setBlock@" versionNode);                                             \
  __asm__(".symver " #prefix "_close,close@" versionNode);                                                   \
  __asm__(".symver " #prefix "_stop,stop@" versionNode)

}  // namespace zor

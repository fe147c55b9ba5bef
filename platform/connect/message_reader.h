// MessageReader: reads framed messages from one transport handle and hands
// them out with the rules of connReadMsg (internal to the connection library).
//
// It keeps a receive buffer and asks the transport for at most one chunk
// (16000 bytes) at a time, so a read never waits for bytes beyond what has
// arrived; bodies longer than the buffer go straight into the caller's
// memory, asked for no further than the message's own end. After the first
// failure (peer closed, socket error, message over the limit) the reader is
// dead and every later call answers the same code. Memory never grows with the
// length a peer announces: the buffer is fixed and bodies go to the caller.
//
// On server links a message may be given a time limit from its first byte to
// its last (setFrameTimeLimit): while a message is incomplete every wait for
// more bytes has that deadline, and a peer that misses it is disconnected
// (ETIMEDOUT, one line on standard error). A link may also be given a limit
// for its first whole message from the moment it was opened (setIdleLimit):
// one that has sent none by then is disconnected the same way. Afterwards an
// idle link has no deadline. Used by one thread at a time; spoken() from any.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "zor/connect.h"

namespace zor::connect_detail {

class MessageReader {
 public:
  MessageReader(const ConnTransport* transport, int handle);

  unsigned long read(void* buffer, unsigned long size, unsigned long* got);
  bool failed() const { return m_failure != connOk; }
  // milliseconds 0: no limit. peerName names the peer in the line written
  // when it misses the limit.
  // cuts, when given, counts the peers disconnected so.
  void setFrameTimeLimit(unsigned long milliseconds, const std::string& peerName,
                         std::atomic<unsigned long long>* cuts = nullptr);
  // milliseconds 0: a link may wait as long as it likes before its first message.
  void setIdleLimit(unsigned long milliseconds);
  // Whether a whole message has arrived on the link.
  bool spoken() const { return m_spoken.load(std::memory_order_relaxed); }

  static constexpr std::size_t chunkSize = 16000;

 private:
  // Reads more bytes behind those buffered; connOk or the failure.
  unsigned long fill();
  unsigned long fail(unsigned long code);
  // Waits until the handle has bytes, within the deadline of an incomplete
  // message; connOk or the failure.
  unsigned long awaitBytes();
  bool messagePending() const { return m_inMessage || m_end > m_begin; }

  const ConnTransport* m_transport;
  int m_handle;
  std::unique_ptr<unsigned char[]> m_buffer;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  bool m_inMessage = false;
  std::uint32_t m_bodyLeft = 0;
  unsigned long m_failure = connOk;
  std::chrono::milliseconds m_frameTimeLimit{0};
  std::chrono::steady_clock::time_point m_frameStart{};
  std::string m_peerName;
  std::atomic<unsigned long long>* m_cuts = nullptr;
  std::chrono::milliseconds m_idleLimit{0};
  std::chrono::steady_clock::time_point m_opened = std::chrono::steady_clock::now();
  std::atomic<bool> m_spoken{false};
};

}  // namespace zor::connect_detail

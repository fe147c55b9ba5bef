// MessageReader: reads framed messages from one transport handle and hands
// them out with the rules of connReadMsg (internal to the connection library).
//
// It keeps a receive buffer and asks the transport for at most one chunk
// (16000 bytes) at a time, so a read never waits for bytes beyond what has
// arrived; bodies longer than the buffer go straight into the caller's
// memory, asked for no further than the message's own end. After the first
// failure (peer closed, socket error, message over the limit) the reader is
// dead and every later call answers the same code. Used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "zor/connect.h"

namespace zor::connect_detail {

class MessageReader {
public:
  MessageReader(const ConnTransport* transport, int handle);

  unsigned long read(void* buffer, unsigned long size, unsigned long* got);
  bool failed() const { return m_failure != connOk; }

  static constexpr std::size_t chunkSize = 16000;

private:
  // Reads more bytes behind those buffered; connOk or the failure.
  unsigned long fill();
  unsigned long fail(unsigned long code);

  const ConnTransport* m_transport;
  int m_handle;
  std::unique_ptr<unsigned char[]> m_buffer;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  bool m_inMessage = false;
  std::uint32_t m_bodyLeft = 0;
  unsigned long m_failure = connOk;
};

}  // namespace zor::connect_detail

// Streaming framed messages out of a transport handle (message_reader.h).
#include "message_reader.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "rare_line.h"
#include "zor/connframe.h"

namespace zor::connect_detail {

// Turns the transport's byte stream into messages. read decodes one header per message, then
// delivers the body from the buffer or, for long bodies, directly from the transport. fill adds
// bytes behind the unread range m_begin to m_end; it and the direct path both pass through
// awaitBytes first, so the time limit covers either way in. m_inMessage and m_bodyLeft carry a
// half-delivered message over to the next call, and fail stores the code that ends the reader.
MessageReader::MessageReader(const ConnTransport* transport, int handle)
    : m_transport(transport), m_handle(handle), m_buffer(new unsigned char[chunkSize]) {}

unsigned long MessageReader::fail(unsigned long code) {
  m_failure = code;
  return code;
}

void MessageReader::setFrameTimeLimit(unsigned long milliseconds, const std::string& peerName,
                                      std::atomic<unsigned long long>* cuts) {
  m_frameTimeLimit = std::chrono::milliseconds(milliseconds);
  m_peerName = peerName;
  m_cuts = cuts;
}

void MessageReader::setIdleLimit(unsigned long milliseconds) {
  m_idleLimit = std::chrono::milliseconds(milliseconds);
}

unsigned long MessageReader::awaitBytes() {
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::time_point::max();
  std::chrono::milliseconds limit{0};  // the one that sets the deadline
  if (m_frameTimeLimit.count() > 0 && messagePending()) {
    deadline = m_frameStart + m_frameTimeLimit;
    limit = m_frameTimeLimit;
  }
  if (m_idleLimit.count() > 0 && !spoken() && m_opened + m_idleLimit < deadline) {
    deadline = m_opened + m_idleLimit;
    limit = m_idleLimit;
  }
  if (limit.count() == 0) return connOk;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd ready{m_handle, POLLIN, 0};
    int n = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1 << 30)));
    if (n > 0) return connOk;  // bytes, the end of the link or an error: the read tells
    if (n < 0 && errno != EINTR) return connOk;
  }
  static RareLine silentLine, slowLine;
  if (messagePending())
    slowLine.write("ConnServer: client " + m_peerName + " sent no whole message within " +
                   std::to_string(limit.count()) + " ms and was disconnected");
  else
    silentLine.write("ConnServer: client " + m_peerName + " sent nothing within " +
                     std::to_string(limit.count()) + " ms of connecting and was disconnected");
  if (m_cuts != nullptr && messagePending()) ++*m_cuts;  // counted as cut for slowness
  m_transport->stop(m_handle);
  return fail(ETIMEDOUT);
}

unsigned long MessageReader::fill() {
  if (m_begin == m_end) m_begin = m_end = 0;
  if (m_end == chunkSize) {  // move the unread tail to the front
    std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  bool pending = messagePending();
  if (awaitBytes() != connOk) return m_failure;
  unsigned got = 0;
  unsigned long rc =
      m_transport->read(m_handle, m_buffer.get() + m_end, static_cast<unsigned>(chunkSize - m_end), &got);
  if (rc != connOk) return fail(rc);
  if (got == 0) return fail(connErrorLinkClosed);
  if (!pending) m_frameStart = std::chrono::steady_clock::now();  // a message begins
  m_end += got;
  return connOk;
}

unsigned long MessageReader::read(void* buffer, unsigned long size, unsigned long* got) {
  *got = 0;
  if (m_failure != connOk) return m_failure;
  if (!m_inMessage) {
    while (m_end - m_begin < frame::headerSize)
      if (fill() != connOk) return m_failure;
    std::uint32_t length = frame::decodeLength(m_buffer.get() + m_begin);
    if (length > frame::maxMessageLength) {
      m_transport->stop(m_handle);  // close the link: nothing more is read from it
      return fail(connErrorBadMessage);
    }
    m_begin += frame::headerSize;
    m_bodyLeft = length;
    m_inMessage = true;
  }
  auto* out = static_cast<unsigned char*>(buffer);
  unsigned long delivered = 0;
  while (delivered < size && m_bodyLeft > 0) {
    unsigned long wanted = std::min<unsigned long>(size - delivered, m_bodyLeft);
    if (m_begin == m_end && wanted >= chunkSize) {
      // A long body: straight into the caller's buffer, no further than its
      // end. One chunk per transport read: no read outlives a time limit, and
      // the transport never yields the processor between chunks of one call
      // (on a loaded machine each such yield can cost a scheduler tick).
      if (awaitBytes() != connOk) return m_failure;
      unsigned direct = 0;
      unsigned long rc =
          m_transport->read(m_handle, out + delivered,
                            static_cast<unsigned>(std::min<unsigned long>(wanted, chunkSize)), &direct);
      if (rc != connOk) return fail(rc);
      if (direct == 0) return fail(connErrorLinkClosed);
      delivered += direct;
      m_bodyLeft -= direct;
      continue;
    }
    if (m_begin == m_end && fill() != connOk) return m_failure;
    std::size_t take = std::min<std::size_t>(wanted, m_end - m_begin);
    std::memcpy(out + delivered, m_buffer.get() + m_begin, take);
    m_begin += take;
    delivered += take;
    m_bodyLeft -= static_cast<std::uint32_t>(take);
  }
  *got = delivered;
  if (m_bodyLeft > 0) return connErrorMoreData;
  m_inMessage = false;
  m_spoken.store(true, std::memory_order_relaxed);
  if (m_frameTimeLimit.count() > 0 && m_end > m_begin) m_frameStart = std::chrono::steady_clock::now();
  return connOk;
}

}  // namespace zor::connect_detail

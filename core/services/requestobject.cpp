// RequestObject: the request message, the transaction counter, the reply
// buffer and the event semaphore (see zor/requestobjects.h).
#include <cstdlib>
#include <cstring>

#include "zor/requestobjects.h"

namespace zor {

std::atomic<long> RequestObject::m_tacOffset{0};

long RequestObject::tacOffset() { return m_tacOffset.fetch_add(1) + 1; }

RequestObject::RequestObject(short type, IString text) {
  m_buffer = std::malloc(bufferSize);
  if (!m_buffer) {
    m_error = notEnoughMemory;
    return;
  }
  m_header.kind = messageKind;
  m_header.transaction = static_cast<std::int32_t>(tacOffset());
  m_header.type = type;
  // A text that does not fit the message buffer is refused, not written past it.
  if (text.length() > bufferSize - headerSize - 1) {
    m_error = bufferOverflow;
    return;
  }
  m_size = text.length() + headerSize + 1;
  std::memcpy(m_buffer, &m_header, headerSize);
  std::memcpy(static_cast<char*>(m_buffer) + headerSize, text.c_str(), text.length() + 1);
  m_error = DosCreateEventSem(nullptr, &m_event, 0, false);
}

RequestObject::~RequestObject() {
  std::free(m_buffer);
  if (m_event) DosCloseEventSem(m_event);
}

void RequestObject::setBuffer(void* data, unsigned long size) {
  std::free(m_buffer);
  m_buffer = nullptr;
  m_size = 0;
  if (!data || size == 0) return;
  m_buffer = std::malloc(size);
  if (!m_buffer) {
    m_error = notEnoughMemory;
    return;
  }
  std::memcpy(m_buffer, data, size);
  m_size = size;
}

}  // namespace zor

// Payload: a bounds-checked, little-endian view of a reply payload for the
// request decoders. Internal to ZORSTD; reads never go past the payload.
#pragma once

#include <cstdint>
#include <cstring>

namespace zor {

class Payload {
 public:
  Payload(const void* data, unsigned long size)
      : m_data(static_cast<const unsigned char*>(data)), m_size(data ? size : 0) {}

  unsigned long size() const { return m_size; }
  // Whether length bytes from offset lie inside the payload.
  bool has(unsigned long offset, unsigned long length) const {
    return offset <= m_size && length <= m_size - offset;
  }
  // Bytes available from offset (0 past the end).
  unsigned long availableFrom(unsigned long offset) const { return offset < m_size ? m_size - offset : 0; }
  // Whole entries of entrySize from offset, at most claimed.
  unsigned long wholeEntries(unsigned long offset, unsigned long entrySize, unsigned long claimed) const {
    unsigned long fit = availableFrom(offset) / entrySize;
    return fit < claimed ? fit : claimed;
  }

  // Reads at an offset the caller has checked with has().
  const unsigned char* at(unsigned long offset) const { return m_data + offset; }
  std::uint16_t u16(unsigned long offset) const {
    return static_cast<std::uint16_t>(m_data[offset] | m_data[offset + 1] << 8);
  }
  std::int32_t i32(unsigned long offset) const {
    std::uint32_t value = static_cast<std::uint32_t>(m_data[offset]) |
                          static_cast<std::uint32_t>(m_data[offset + 1]) << 8 |
                          static_cast<std::uint32_t>(m_data[offset + 2]) << 16 |
                          static_cast<std::uint32_t>(m_data[offset + 3]) << 24;
    return static_cast<std::int32_t>(value);
  }
  // Copies length bytes from offset into target, zero-filling what lies past the end.
  void copyPadded(unsigned long offset, void* target, unsigned long length) const {
    unsigned long available = availableFrom(offset);
    unsigned long copied = available < length ? available : length;
    if (copied) std::memcpy(target, m_data + offset, copied);
    std::memset(static_cast<unsigned char*>(target) + copied, 0, length - copied);
  }

 private:
  const unsigned char* m_data;
  unsigned long m_size;
};

}  // namespace zor

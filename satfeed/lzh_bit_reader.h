// Most-significant-bit-first reader over the packed data of one LHA member.
// Past the end it delivers zero bits and counts them, so a truncated stream
// can never make the decoder read outside its input; the caller gives up once
// overrun() is set. Owned by one decoding; not shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace satfeed {

class LzhBitReader {
 public:
  LzhBitReader(const std::uint8_t* data, std::size_t length) : m_next(data), m_end(data + length) {
    refill();
  }

  // The next 16 bits without consuming them.
  unsigned peek16() const { return static_cast<unsigned>(m_buffer >> 48); }

  void skip(unsigned bits) {
    m_buffer <<= bits;
    m_count -= static_cast<int>(bits);
    if (m_count < 16) refill();
  }

  unsigned get(unsigned bits) {
    if (bits == 0) return 0;
    const unsigned value = static_cast<unsigned>(m_buffer >> (64 - bits));
    skip(bits);
    return value;
  }

  // True once more than a few bytes beyond the end were needed.
  bool overrun() const { return m_zeroBytes > kSlackBytes; }

 private:
  static constexpr int kSlackBytes = 8;

  void refill() {
    if (m_end - m_next >= 8) {
      // Fast path: as many whole bytes as fit, from one big-endian load.
      std::uint64_t word;
      std::memcpy(&word, m_next, 8);
      word = __builtin_bswap64(word);
      const int take = (64 - m_count) / 8;  // at least 6: called below 16 bits
      const std::uint64_t top = take == 8 ? word : word >> (64 - take * 8);
      m_buffer |= top << (64 - m_count - take * 8);
      m_count += take * 8;
      m_next += take;
      return;
    }
    while (m_count <= 56) {
      std::uint64_t byte = 0;
      if (m_next < m_end) {
        byte = *m_next++;
      } else {
        ++m_zeroBytes;
      }
      m_buffer |= byte << (56 - m_count);
      m_count += 8;
    }
  }

  const std::uint8_t* m_next;
  const std::uint8_t* m_end;
  std::uint64_t m_buffer = 0;  // unread bits, left aligned
  int m_count = 0;             // number of valid bits in m_buffer
  int m_zeroBytes = 0;
};

}  // namespace satfeed

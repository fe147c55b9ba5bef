// LzhHuffmanTable: building canonical decoding tables and walking codes longer than the direct table.
#include "lzh_huffman.h"

namespace satfeed {

LzhHuffmanTable::LzhHuffmanTable(unsigned symbolCount, unsigned tableBits)
    : m_symbolCount(symbolCount), m_tableBits(tableBits), m_direct(1u << tableBits), m_sorted(symbolCount) {}

void LzhHuffmanTable::buildSingle(unsigned symbol) {
  for (auto& e : m_direct) e = Entry{static_cast<std::int16_t>(symbol), 0};
}

// lengths must hold m_symbolCount values of at most 16, since each one indexes m_count.
bool LzhHuffmanTable::build(const std::uint8_t* lengths) {
  for (auto& c : m_count) c = 0;
  for (unsigned s = 0; s < m_symbolCount; ++s) ++m_count[lengths[s]];
  m_count[0] = 0;
  // Codes left at each length must never go negative (over-subscription).
  int left = 1;
  for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
    // Lengths 1, 2, 2 leave 1 and then 0 codes. A remainder above 0 is accepted, and its unused
    // codes decode to kInvalid.
    left = left * 2 - m_count[len];
    if (left < 0) return false;
  }
  std::uint16_t offset[kMaxCodeLength + 2] = {};
  for (unsigned len = 1; len <= kMaxCodeLength; ++len) offset[len + 1] = offset[len] + m_count[len];
  for (unsigned s = 0; s < m_symbolCount; ++s)
    if (lengths[s]) m_sorted[offset[lengths[s]]++] = static_cast<std::int16_t>(s);

  // Direct table: every prefix starts invalid; short codes fill their range,
  // long codes mark their prefix for the bit-by-bit walk.
  const Entry invalid{kInvalid, 0};
  for (auto& e : m_direct) e = invalid;
  unsigned code = 0;  // canonical code, left aligned to 16 bits
  unsigned index = 0;
  for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
    for (unsigned n = 0; n < m_count[len]; ++n, ++index) {
      const unsigned prefix = code >> (16 - m_tableBits);
      if (len <= m_tableBits) {
        // A 3-bit code in an 8-bit table fills 32 entries, one for each value of the bits behind
        // it.
        const unsigned span = 1u << (m_tableBits - len);
        for (unsigned k = 0; k < span; ++k)
          m_direct[prefix + k] = Entry{m_sorted[index], static_cast<std::uint8_t>(len)};
      } else {
        m_direct[prefix] = Entry{kInvalid, static_cast<std::uint8_t>(m_tableBits + 1)};
      }
      code += 1u << (16 - len);
    }
  }
  return true;
}

int LzhHuffmanTable::decodeLong(LzhBitReader& bits) const {
  const unsigned window = bits.peek16();
  int code = 0, first = 0, index = 0;
  for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
    code |= (window >> (16 - len)) & 1;
    const int count = m_count[len];
    // first is the lowest code of this length, so the difference is the rank among its symbols.
    if (code - first < count) {
      bits.skip(len);
      return m_sorted[index + code - first];
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return kInvalid;
}

}  // namespace satfeed

// The static-Huffman LZSS stream of -lh4- and -lh5-: blocks of codes, each
// opening with a 16-bit code count and three code-length tables (code-length
// code, literal/length code, position code). Literals 0..255, matches of
// 3..256 bytes, distances from a 14-entry position code. The window is the
// output itself: every distance these methods can express (at most 8191)
// fits the 16 KiB ring of the format, and bytes before the start read as 0.
#include <algorithm>
#include <cstring>

#include "lzh_huffman.h"
#include "lzh_member.h"

namespace satfeed {
namespace {

constexpr unsigned NC = 510;  // literal/length codes
constexpr unsigned CBIT = 9;
constexpr unsigned NT = 19;  // code-length codes
constexpr unsigned TBIT = 5;
constexpr unsigned NP = 14;  // position codes
constexpr unsigned PBIT = 4;
constexpr unsigned kMatchBase = 253;  // code c >= 256 copies c - 253 bytes

class StreamDecoder {
 public:
  StreamDecoder(const std::uint8_t* packed, std::size_t length)
      : m_bits(packed, length), m_pt(NT, 8), m_c(NC, 12), m_position(NP, 8) {}

  LzhStatus run(std::uint8_t* out, std::size_t outLength);

 private:
  bool readBlockHeader();
  bool readPtLengths(unsigned nn, unsigned nbit, int special);
  bool readCLengths();

  LzhBitReader m_bits;
  LzhHuffmanTable m_pt;  // code-length code
  LzhHuffmanTable m_c;   // literal/length code
  LzhHuffmanTable m_position;
  unsigned m_blockCodes = 0;
};

bool StreamDecoder::readPtLengths(unsigned nn, unsigned nbit, int special) {
  LzhHuffmanTable& table = nn == NT ? m_pt : m_position;
  const unsigned n = m_bits.get(nbit);
  if (n == 0) {
    const unsigned c = m_bits.get(nbit);
    if (c >= nn) return false;
    table.buildSingle(c);
    return true;
  }
  if (n > nn) return false;
  std::uint8_t lengths[NT] = {};
  unsigned i = 0;
  while (i < n) {
    unsigned c = m_bits.peek16() >> 13;
    if (c == 7) {
      unsigned mask = 1u << 12;
      while (m_bits.peek16() & mask) {
        mask >>= 1;
        if (++c > LzhHuffmanTable::kMaxCodeLength) return false;
      }
      m_bits.skip(c - 3);
    } else {
      m_bits.skip(3);
    }
    lengths[i++] = static_cast<std::uint8_t>(c);
    if (static_cast<int>(i) == special) {
      unsigned zeros = m_bits.get(2);
      while (zeros-- > 0 && i < nn) lengths[i++] = 0;
    }
  }
  return table.build(lengths);
}

bool StreamDecoder::readCLengths() {
  const unsigned n = m_bits.get(CBIT);
  if (n == 0) {
    const unsigned c = m_bits.get(CBIT);
    if (c >= NC) return false;
    m_c.buildSingle(c);
    return true;
  }
  if (n > NC) return false;  // "Archiv zerstört!"
  std::uint8_t lengths[NC] = {};
  unsigned i = 0;
  while (i < n) {
    const int c = m_pt.decode(m_bits);
    if (c < 0) return false;
    if (c <= 2) {
      unsigned zeros = c == 0 ? 1 : c == 1 ? m_bits.get(4) + 3 : m_bits.get(CBIT) + 20;
      if (zeros > NC - i) return false;
      while (zeros-- > 0) lengths[i++] = 0;
    } else {
      lengths[i++] = static_cast<std::uint8_t>(c - 2);
    }
  }
  return m_c.build(lengths);
}

bool StreamDecoder::readBlockHeader() {
  m_blockCodes = m_bits.get(16);
  if (m_blockCodes == 0) return false;
  return readPtLengths(NT, TBIT, 3) && readCLengths() && readPtLengths(NP, PBIT, -1) && !m_bits.overrun();
}

LzhStatus StreamDecoder::run(std::uint8_t* out, std::size_t outLength) {
  std::size_t pos = 0;
  while (pos < outLength) {
    if (m_blockCodes == 0 && !readBlockHeader()) return LzhStatus::broken;
    --m_blockCodes;
    const int c = m_c.decode(m_bits);
    if (c < 0) return LzhStatus::broken;
    if (c < 256) {
      out[pos++] = static_cast<std::uint8_t>(c);
    } else {
      int p = m_position.decode(m_bits);
      if (p < 0) return LzhStatus::broken;
      std::size_t distance = p < 2 ? p : (1u << (p - 1)) + m_bits.get(p - 1);
      std::size_t length = std::min<std::size_t>(c - kMatchBase, outLength - pos);
      const std::size_t back = distance + 1;
      // Bytes before the start of the output are the zeroed window.
      while (length > 0 && back > pos) {
        out[pos++] = 0;
        --length;
      }
      const std::uint8_t* from = out + pos - back;
      std::uint8_t* to = out + pos;
      pos += length;
      if (back >= 16 && outLength - pos >= 16) {
        // 16 bytes a step, inline: the source stays 16 bytes behind, and the
        // last step may write up to 15 bytes past the match, never past out.
        for (std::size_t done = 0; done < length; done += 16) std::memcpy(to + done, from + done, 16);
      } else if (back >= length) {
        std::memcpy(to, from, length);
      } else if (back >= 8) {
        while (length >= 8) {
          std::memcpy(to, from, 8);
          to += 8, from += 8, length -= 8;
        }
        while (length-- > 0) *to++ = *from++;
      } else {
        while (length-- > 0) *to++ = *from++;
      }
    }
    if (m_bits.overrun()) return LzhStatus::broken;
  }
  return LzhStatus::ok;
}

}  // namespace

LzhStatus decodeLzhStream(const std::uint8_t* packed, std::size_t packedLength, std::uint8_t* out,
                          std::size_t outLength) {
  StreamDecoder decoder(packed, packedLength);
  return decoder.run(out, outLength);
}

}  // namespace satfeed

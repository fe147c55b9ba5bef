// Canonical Huffman decoding tables of the static-Huffman LHA methods: codes
// of up to 16 bits, assigned in order of length and then of symbol number. A
// direct table on the first tableBits bits decodes short codes in one lookup;
// longer codes are walked bit by bit. Over-subscribed code lengths are
// rejected when the table is built, an unused code when it is met.
#pragma once

#include <cstdint>
#include <vector>

#include "lzh_bit_reader.h"

namespace satfeed {

class LzhHuffmanTable {
 public:
  static constexpr int kInvalid = -1;
  static constexpr unsigned kMaxCodeLength = 16;

  LzhHuffmanTable(unsigned symbolCount, unsigned tableBits);

  // Builds from code lengths (0 = unused symbol). False when over-subscribed.
  bool build(const std::uint8_t* lengths);
  // Every lookup yields symbol without consuming bits.
  void buildSingle(unsigned symbol);

  // Decodes one symbol; kInvalid for a code no symbol has.
  int decode(LzhBitReader& bits) const {
    const Entry e = m_direct[bits.peek16() >> (16 - m_tableBits)];
    if (e.length <= m_tableBits) {
      bits.skip(e.length);
      return e.symbol;
    }
    return decodeLong(bits);
  }

 private:
  struct Entry {
    std::int16_t symbol;
    std::uint8_t length;  // > tableBits: walk the long codes
  };

  int decodeLong(LzhBitReader& bits) const;

  unsigned m_symbolCount;
  unsigned m_tableBits;
  std::vector<Entry> m_direct;
  std::uint16_t m_count[kMaxCodeLength + 1] = {};
  std::vector<std::int16_t> m_sorted;  // symbols by (length, number)
};

}  // namespace satfeed

// BitField: a bit set of fixed capacity (bits 0 to the highest bit given at
// construction), kept in 32-bit words on the heap; bit b lives in word b / 32
// at position b % 32. Bit numbers above the highest bit are refused with 0.
//
// Each object owns its words: copies get their own, and assignment makes the
// target an exact copy of the source (capacity included). Not synchronised:
// one object is used by one thread at a time.
#pragma once

#include <cstdint>

namespace zor {

class BitField {
 public:
  explicit BitField(unsigned short highestBit);  // all bits clear
  BitField(const BitField& other);
  BitField& operator=(const BitField& other);
  ~BitField();

  // 1 when the bit was clear and is now set; 0 when it is above the highest
  // bit or was already set.
  int setBit(unsigned short bit);
  // 1 when the bit was set and is now clear; 0 when it is above the highest
  // bit or was already clear.
  int deleteBit(unsigned short bit);
  // Non-zero (the bit's mask within its word) when the bit is set; 0 when it
  // is clear or above the highest bit.
  int hasBit(unsigned short bit) const;
  int isEmpty() const;  // 1 when every word is 0

  // Every word all ones, also the bits above the highest bit in the last word.
  void setBits();
  void clearBits();

  unsigned short highestBit() const { return m_highestBit; }
  unsigned short wordCount() const { return m_wordCount; }

 private:
  std::uint32_t* m_words;
  unsigned short m_highestBit;
  unsigned short m_wordCount;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::BitField;
#endif

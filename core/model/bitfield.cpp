// BitField: a fixed-capacity bit set owning its words.
#include "zor/bitfield.h"

#include <algorithm>

namespace zor {

namespace {

// Keeps bits 0 to highestBit in an owned heap array of 32-bit words, where bit / 32 picks the word
// and maskOf the position inside it.
constexpr unsigned bitsPerWord = 32;

std::uint32_t maskOf(unsigned short bit) { return std::uint32_t{1} << (bit % bitsPerWord); }

}  // namespace

// highestBit is itself a valid index, hence the + 1: 31 needs one word, 32 needs two. The trailing
// () on new zeroes the words, so a new field starts empty.
BitField::BitField(unsigned short highestBit)
    : m_words(nullptr),
      m_highestBit(highestBit),
      m_wordCount(static_cast<unsigned short>(highestBit / bitsPerWord + 1)) {
  m_words = new std::uint32_t[m_wordCount]();
}

BitField::BitField(const BitField& other)
    : m_words(new std::uint32_t[other.m_wordCount]),
      m_highestBit(other.m_highestBit),
      m_wordCount(other.m_wordCount) {
  std::copy_n(other.m_words, m_wordCount, m_words);
}

BitField& BitField::operator=(const BitField& other) {
  if (this == &other) return *this;
  // Allocating before the delete leaves this object unchanged if new throws.
  std::uint32_t* words = new std::uint32_t[other.m_wordCount];
  std::copy_n(other.m_words, other.m_wordCount, words);
  delete[] m_words;
  m_words = words;
  m_highestBit = other.m_highestBit;
  m_wordCount = other.m_wordCount;
  return *this;
}

BitField::~BitField() { delete[] m_words; }

// Returns 1 only when the bit goes from 0 to 1; an index above highestBit or a bit already set
// gives 0.
int BitField::setBit(unsigned short bit) {
  if (bit > m_highestBit || hasBit(bit)) return 0;
  m_words[bit / bitsPerWord] |= maskOf(bit);
  return 1;
}

int BitField::deleteBit(unsigned short bit) {
  if (bit > m_highestBit || !hasBit(bit)) return 0;
  m_words[bit / bitsPerWord] &= ~maskOf(bit);
  return 1;
}

// The result is the masked word, not 1: bit 5 gives 32. Test it for nonzero.
int BitField::hasBit(unsigned short bit) const {
  if (bit > m_highestBit) return 0;
  return static_cast<int>(m_words[bit / bitsPerWord] & maskOf(bit));
}

int BitField::isEmpty() const {
  return std::all_of(m_words, m_words + m_wordCount, [](std::uint32_t w) { return w == 0; }) ? 1 : 0;
}

void BitField::setBits() { std::fill_n(m_words, m_wordCount, ~std::uint32_t{0}); }

void BitField::clearBits() { std::fill_n(m_words, m_wordCount, std::uint32_t{0}); }

}  // namespace zor

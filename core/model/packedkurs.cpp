// PackedKurs: packing a quote into its image and rebuilding it from one.
#include "zor/packedkurs.h"

#include <bit>
#include <cstring>

#include "zor/quoteclasses.h"

namespace zor {

namespace {

constexpr std::size_t quoteHeaderLength = offsetof(Kurs, values);  // 26 bytes
// pack and unpack move the header with one memcpy between Kurs and PackedData, which only works
// while the mask starts exactly where the quote's values do.
static_assert(quoteHeaderLength == offsetof(PackedData, mask));

Kurs emptyQuote() { return *KursClass(static_cast<const Kurs*>(nullptr)).kurs(); }

}  // namespace

PackedKurs::PackedKurs(const Kurs* quote)
    : m_kurs(quote ? *quote : emptyQuote()), m_image(), m_packedLength(0) {
  pack();
}

PackedKurs::PackedKurs(const PackedData* image) : m_kurs(emptyQuote()), m_image(), m_packedLength(0) {
  // Packing the empty quote first leaves a matching image and length in place when unpack rejects
  // its argument, for example a null pointer.
  pack();
  unpack(image);
}

// Only bits inside valueMask count, so a mask of binary 101 gives headerLength plus two floats, 8
// bytes.
std::size_t PackedKurs::announcedLength(std::uint32_t mask) {
  return headerLength + sizeof(float) * static_cast<std::size_t>(std::popcount(mask & valueMask));
}

// Closes the gaps left by unset values: 5, -1, 7 in the first three places and -1 in the rest
// become 5, 7 with mask 5. Image slots past m_packedLength keep whatever they held before.
void PackedKurs::pack() {
  std::memcpy(&m_image, &m_kurs, quoteHeaderLength);
  std::uint32_t mask = 0;
  int count = 0;
  for (int i = 0; i < kursValueCount; ++i) {
    const float value = m_kurs.values[i];
    if (value != -1.0f) {  // 0, other negative values and NaN are present
      m_image.values[count++] = value;
      mask |= 1u << i;
    }
  }
  m_image.mask = mask;
  m_packedLength = static_cast<long>(announcedLength(mask));
}

// Declares a whole PackedData as available, so the caller must own at least the bytes that the
// image's mask announces.
void PackedKurs::unpack(const PackedData* image) { unpack(image, sizeof(PackedData)); }

bool PackedKurs::unpack(const PackedData* image, std::size_t availableBytes) {
  if (!image || availableBytes < headerLength) return false;
  std::uint32_t mask;
  std::memcpy(&mask, reinterpret_cast<const char*>(image) + offsetof(PackedData, mask), sizeof mask);
  const std::size_t length = announcedLength(mask);
  // Both refusals come before any member is written, so a failed unpack keeps the previous quote
  // and image.
  if (availableBytes < length) return false;

  // Copied first, so that an image may be unpacked onto itself.
  PackedData source;
  std::memcpy(&source, image, length);
  std::memcpy(&m_kurs, &source, quoteHeaderLength);
  std::memcpy(&m_image, &source, length);
  m_image.mask = mask & valueMask;
  int count = 0;
  for (int i = 0; i < kursValueCount; ++i) {
    m_kurs.values[i] = (mask >> i) & 1u ? +source.values[count++] : -1.0f;
  }
  m_packedLength = static_cast<long>(length);
  return true;
}

}  // namespace zor

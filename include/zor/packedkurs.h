// Packed quotes: PackedKurs keeps a Kurs together with its packed image
// (PackedData), the form in which applications write quotes to files and
// messages. The image keeps the 26-byte header of the quote, a presence mask
// and only the values that are present (not exactly -1.0), so a quote with k
// values takes 30 + 4k bytes instead of 110.
//
// Image layout (little-endian, no padding, 30 to 114 bytes):
//   0  header  bytes 0..25 of the Kurs (hapl, securityNumber, expiryCode,
//              strike, flags, month, day, auxValue)
//   26 mask    uint32, bit i set when value i (0..20) is present; bits 21..31 0
//   30 values  the present values as floats in ascending index order
//
// Reading an image never goes past what its mask announces for the 21
// values (mask bits 21..31 are ignored). An image from outside (a file, a
// message) is read with unpack(image, availableBytes), which refuses an image
// shorter than its mask announces and leaves the quote unchanged.
//
// A PackedKurs is a plain value; not synchronised: one object is used by one
// thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zor/records.h"

namespace zor {

#pragma pack(push, 1)

struct PackedData {
  std::int32_t hapl;
  std::int32_t securityNumber;
  std::int32_t expiryCode;
  std::int32_t strike;
  std::uint32_t flags;
  std::uint8_t month;
  std::uint8_t day;
  std::int32_t auxValue;
  std::uint32_t mask;
  float values[kursValueCount];  // the first n hold the present values
};

#pragma pack(pop)

// The header is the first 26 bytes of a Kurs, field for field.
static_assert(offsetof(PackedData, securityNumber) == offsetof(Kurs, securityNumber));
static_assert(offsetof(PackedData, expiryCode) == offsetof(Kurs, expiryCode));
static_assert(offsetof(PackedData, strike) == offsetof(Kurs, strike));
static_assert(offsetof(PackedData, flags) == offsetof(Kurs, flags));
static_assert(offsetof(PackedData, month) == offsetof(Kurs, month));
static_assert(offsetof(PackedData, day) == offsetof(Kurs, day));
static_assert(offsetof(PackedData, auxValue) == offsetof(Kurs, auxValue));
static_assert(offsetof(PackedData, mask) == 26 && offsetof(PackedData, values) == 30);
static_assert(sizeof(PackedData) == 114);

class PackedKurs {
 public:
  static constexpr std::size_t headerLength = 30;  // header and mask
  static constexpr std::uint32_t valueMask = (1u << kursValueCount) - 1;

  // Copies the quote and packs it; a null quote gives the empty quote (key
  // fields -1, every value unset).
  explicit PackedKurs(const Kurs* quote);
  // Unpacks the image; a null image gives the empty quote.
  explicit PackedKurs(const PackedData* image);

  // Builds the image from the stored quote.
  void pack();
  // Rebuilds the stored quote and image from an image trusted to hold as many
  // values as its mask announces (at most 114 bytes are read). A null image
  // changes nothing.
  void unpack(const PackedData* image);
  // The same for an image of which only availableBytes are readable: false,
  // with quote and image unchanged, when the image is null or shorter than its
  // header or than its mask announces; true when it was unpacked.
  bool unpack(const PackedData* image, std::size_t availableBytes);

  // The length an image announces: 30 + 4 × the number of mask bits 0..20.
  // Read the 30-byte header of an image, then this many bytes in all.
  static std::size_t announcedLength(std::uint32_t mask);

  const Kurs* kurs() const { return &m_kurs; }
  // The image; its valid length is packedLength().
  PackedData* packedData() { return &m_image; }
  const PackedData* packedData() const { return &m_image; }
  long packedLength() const { return m_packedLength; }

 private:
  Kurs m_kurs;
  PackedData m_image;
  long m_packedLength;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::PackedData;
using zor::PackedKurs;
#endif

// Packed quotes (PackedKurs, PackedData) and bit sets (BitField).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "quotes.h"
#include "zor/zorstd.h"

namespace {

// An image as it arrives from outside: exactly `length` bytes on the heap, so
// that reading one byte more is caught by the address sanitizer.
std::unique_ptr<unsigned char[]> imageBytes(const void* image, std::size_t length) {
  auto bytes = std::make_unique<unsigned char[]>(length);
  std::memcpy(bytes.get(), image, length);
  return bytes;
}

// The buffer may be shorter than a full PackedData, so code using this pointer must not touch
// values beyond those the mask announces. The cast relies on the record being packed, with no
// alignment needed.
const PackedData* asImage(const unsigned char* bytes) { return reinterpret_cast<const PackedData*>(bytes); }

// Compares bytes, not numbers, so even a NaN matches its own copy.
bool sameBytes(const Kurs& a, const Kurs& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Fills the fields outside the value array with distinct non-zero numbers, so that one lost in
// packing shows up in the byte comparison.
Kurs sampleQuote() {
  Kurs kurs = makeKurs(2, {{kvLast, 12.5f}, {kvTime, 173045}}, 108, 150);
  kurs.flags = 5;
  kurs.month = 3;
  kurs.day = 9;
  kurs.auxValue = 77;
  return kurs;
}

TEST(PackedKurs, OnlyPresentValuesAreStoredInIndexOrder) {
  Kurs kurs = sampleQuote();
  PackedKurs packed(&kurs);
  // The fixed part takes 30 bytes and each value present 4, so two values give 38. ASSERT stops
  // the test here, before an image of the wrong length is read.
  ASSERT_EQ(packed.packedLength(), 38);
  const PackedData* image = packed.packedData();
  // Value i is marked by bit i, so 0x180 stands for indices 7 and 8. The values themselves are
  // stored without gaps, in index order.
  EXPECT_EQ(+image->mask, 0x180u);
  EXPECT_EQ(+image->values[0], 12.5f);
  EXPECT_EQ(+image->values[1], 173045.0f);
  EXPECT_EQ(std::memcmp(image, &kurs, 26), 0);  // the quote's header
  EXPECT_EQ(+image->auxValue, 77);

  PackedKurs unpacked(image);
  // Unpacking has to put -1 back into every value left out, or the whole records would not match.
  EXPECT_TRUE(sameBytes(*unpacked.kurs(), kurs));
  EXPECT_EQ(unpacked.packedLength(), 38);

  Kurs empty = makeKurs(2);
  EXPECT_EQ(PackedKurs(&empty).packedLength(), 30);
  EXPECT_EQ(+PackedKurs(&empty).packedData()->mask, 0u);
}

// Zero, other negative numbers and NaN all count as present. Indices 0, 1, 2 and 20 give the mask
// 0x100007 and a length of 30 + 16 = 46 bytes.
TEST(PackedKurs, OnlyMinusOneIsLeftOut) {
  Kurs kurs = makeKurs(2, {{0, 0.0f}, {1, -2.0f}, {2, std::nanf("")}, {20, -0.5f}});
  PackedKurs packed(&kurs);
  EXPECT_EQ(+packed.packedData()->mask, 0x100007u);
  EXPECT_EQ(packed.packedLength(), 30 + 4 * 4);
  PackedKurs unpacked(packed.packedData());
  EXPECT_EQ(+unpacked.kurs()->values[0], 0.0f);
  EXPECT_EQ(+unpacked.kurs()->values[1], -2.0f);
  EXPECT_TRUE(std::isnan(unpacked.kurs()->values[2]));
  EXPECT_EQ(+unpacked.kurs()->values[20], -0.5f);
  EXPECT_EQ(+unpacked.kurs()->values[3], -1.0f);

  Kurs full = makeKurs(2);
  for (int i = 0; i < kursValueCount; ++i) full.values[i] = static_cast<float>(i);
  // All 21 values present give the greatest length, 30 + 21 * 4 = 114.
  EXPECT_EQ(PackedKurs(&full).packedLength(), 114);
  EXPECT_TRUE(sameBytes(*PackedKurs(PackedKurs(&full).packedData()).kurs(), full));
}

TEST(PackedKurs, ImagesTravelAsTheirPackedLength) {
  Kurs kurs = sampleQuote();
  PackedKurs sender(&kurs);
  auto message = imageBytes(sender.packedData(), static_cast<std::size_t>(sender.packedLength()));
  PackedKurs receiver(static_cast<const Kurs*>(nullptr));
  // The checked form is told how many bytes are available, and exactly the announced 38 must be
  // enough.
  EXPECT_TRUE(receiver.unpack(asImage(message.get()), static_cast<std::size_t>(sender.packedLength())));
  EXPECT_TRUE(sameBytes(*receiver.kurs(), kurs));
  EXPECT_EQ(PackedKurs::announcedLength(receiver.packedData()->mask), 38u);

  // The unchecked form reads no more than the mask announces either.
  PackedKurs trusting(asImage(message.get()));
  EXPECT_TRUE(sameBytes(*trusting.kurs(), kurs));

  // Source and target are the same memory here, so unpack() must not clear anything it still has
  // to read.
  trusting.unpack(trusting.packedData());  // onto itself
  EXPECT_TRUE(sameBytes(*trusting.kurs(), kurs));
  EXPECT_EQ(trusting.packedLength(), 38);
}

TEST(PackedKurs, MaskBitsAboveTheValuesAreIgnored) {
  Kurs full = makeKurs(2);
  for (int i = 0; i < kursValueCount; ++i) full.values[i] = static_cast<float>(i + 1);
  PackedKurs packed(&full);
  PackedData image = *packed.packedData();
  // Only the low 21 bits stand for values. Taking all 32 at their word would mean reading 30 + 32
  // * 4 = 158 bytes from an image of 114.
  image.mask = 0xFFFFFFFFu;
  auto bytes = imageBytes(&image, sizeof image);  // 114 bytes, nothing behind them

  PackedKurs unpacked(asImage(bytes.get()));
  EXPECT_TRUE(sameBytes(*unpacked.kurs(), full));
  EXPECT_EQ(unpacked.packedLength(), 114);
  EXPECT_EQ(+unpacked.packedData()->mask, 0x1FFFFFu);  // the stored image is consistent again
  // The length check must ignore the surplus bits too, otherwise 114 bytes would be refused as too
  // short.
  EXPECT_TRUE(unpacked.unpack(asImage(bytes.get()), 114));
}

TEST(PackedKurs, ShortImagesAreRefusedAndChangeNothing) {
  Kurs kurs = sampleQuote();
  PackedKurs sender(&kurs);
  Kurs other = makeKurs(9, {{kvVolume, 5}});
  PackedKurs receiver(&other);
  const PackedData before = *receiver.packedData();

  // The lengths sit on the borders: 29 is one byte short of the fixed part, 30 holds that part but
  // neither value, and 37 is one byte short of the whole image.
  for (std::size_t available :
       {std::size_t{0}, std::size_t{4}, std::size_t{29}, std::size_t{30}, std::size_t{37}}) {
    // For length 0 one byte is still allocated and copied, while unpack() is told that none is
    // available.
    auto bytes = imageBytes(sender.packedData(), available == 0 ? 1 : available);
    EXPECT_FALSE(receiver.unpack(asImage(bytes.get()), available)) << available;
  }
  EXPECT_FALSE(receiver.unpack(nullptr, 114));
  // The unchecked form has to ignore a null image as well.
  receiver.unpack(nullptr);
  EXPECT_TRUE(sameBytes(*receiver.kurs(), other));
  EXPECT_EQ(receiver.packedLength(), 34);
  // One value gives 30 + 4 = 34 bytes, and only these are compared because the rest is not part of
  // the image.
  EXPECT_EQ(std::memcmp(receiver.packedData(), &before, 34), 0);
}

TEST(PackedKurs, NullArgumentsGiveTheEmptyQuote) {
  PackedKurs fromQuote(static_cast<const Kurs*>(nullptr));
  PackedKurs fromImage(static_cast<const PackedData*>(nullptr));
  EXPECT_TRUE(sameBytes(*fromQuote.kurs(), *fromImage.kurs()));
  EXPECT_EQ(+fromQuote.kurs()->hapl, -1);
  EXPECT_EQ(fromQuote.packedLength(), 30);
}

TEST(BitField, CapacityIsTheHighestBitRoundedUpToWords) {
  // The argument is the highest usable bit, not a count: 31 fits into one word of 32 bits and 32
  // needs a second.
  BitField one(31);
  EXPECT_EQ(one.wordCount(), 1);
  EXPECT_EQ(one.setBit(31), 1);
  EXPECT_EQ(one.setBit(32), 0);
  // A bit out of range reads as not set, and changing it reports 0, just like a change without
  // effect.
  EXPECT_EQ(one.hasBit(32), 0);
  EXPECT_EQ(one.deleteBit(32), 0);

  BitField two(32);
  EXPECT_EQ(two.wordCount(), 2);
  EXPECT_EQ(two.setBit(32), 1);
  // The limit is the highest bit given, not the room in the words: bit 33 would fit into the
  // second word but is refused.
  EXPECT_EQ(two.setBit(33), 0);

  BitField widest(65535);
  // Bits 0 to 65535 need 65536 / 32 = 2048 words. A bit count kept in 16 bits would wrap to 0
  // here.
  EXPECT_EQ(widest.wordCount(), 2048);
  EXPECT_EQ(widest.setBit(65535), 1);
  EXPECT_NE(widest.hasBit(65535), 0);
}

TEST(BitField, SetAndDeleteReportWhetherTheyChangedSomething) {
  BitField bits(40);
  EXPECT_EQ(bits.isEmpty(), 1);
  EXPECT_EQ(bits.setBit(5), 1);
  EXPECT_EQ(bits.setBit(5), 0);
  // Callers must test for non-zero, not for 1: bit 5 gives 1 << 5 = 32.
  EXPECT_EQ(bits.hasBit(5), 32);  // the bit's mask within its word
  EXPECT_EQ(bits.hasBit(6), 0);
  EXPECT_EQ(bits.isEmpty(), 0);
  EXPECT_EQ(bits.deleteBit(6), 0);
  EXPECT_EQ(bits.deleteBit(5), 1);
  EXPECT_EQ(bits.deleteBit(5), 0);
  EXPECT_EQ(bits.isEmpty(), 1);

  bits.setBits();
  EXPECT_EQ(bits.isEmpty(), 0);
  EXPECT_NE(bits.hasBit(40), 0);
  EXPECT_NE(bits.hasBit(0), 0);
  // A field for bit 40 has two words, so bits 41 to 63 stay set and deleteBit() cannot reach them.
  // Only clearBits() empties the field again.
  for (unsigned short b = 0; b <= 40; ++b) bits.deleteBit(b);
  EXPECT_EQ(bits.isEmpty(), 0);  // setBits also set the bits above the highest one
  bits.clearBits();
  EXPECT_EQ(bits.isEmpty(), 1);
}

TEST(BitField, CopiesOwnTheirWords) {
  BitField original(100);
  original.setBit(70);
  BitField copy(original);
  copy.setBit(3);
  EXPECT_EQ(original.hasBit(3), 0);
  EXPECT_NE(copy.hasBit(70), 0);

  BitField small(10);
  // Assignment must take over the size as well as the bits: bit 70 does not fit into the single
  // word of a field made for bit 10.
  small = copy;
  EXPECT_EQ(small.highestBit(), 100);
  EXPECT_NE(small.hasBit(70), 0);
  const BitField& same = small;
  // The words must not be released before they are copied, since source and target are the same
  // object.
  small = same;  // self-assignment
  EXPECT_NE(small.hasBit(3), 0);
  copy.clearBits();
  EXPECT_NE(small.hasBit(70), 0);

  // A vector copies its elements and may relocate them when it grows, which works only if each
  // field owns its words. Bit 3 is set in small but not in original, so it identifies the element
  // just added.
  std::vector<BitField> many(3, original);
  many.push_back(small);
  EXPECT_NE(many.back().hasBit(3), 0);
}

}  // namespace

// Arbitrary bytes as a packed quote image from a file or message: the checked
// unpack reads nothing beyond the bytes it is given, accepts exactly the
// images that are as long as their mask announces, and an accepted image
// packs and unpacks again to the same quote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "zor/zorstd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly size bytes, so that reading past it is caught.
  auto bytes = std::make_unique<unsigned char[]>(size ? size : 1);
  if (size) std::memcpy(bytes.get(), data, size);
  const auto* image = reinterpret_cast<const PackedData*>(bytes.get());

  PackedKurs receiver(static_cast<const Kurs*>(nullptr));
  const bool accepted = receiver.unpack(image, size);
  if (size >= PackedKurs::headerLength) {
    std::uint32_t mask;
    std::memcpy(&mask, data + offsetof(PackedData, mask), sizeof mask);
    if (accepted != (size >= PackedKurs::announcedLength(mask))) std::abort();
  } else if (accepted) {
    std::abort();
  }
  if (!accepted) return 0;
  if (receiver.packedLength() > static_cast<long>(sizeof(PackedData))) std::abort();

  Kurs unpacked = *receiver.kurs();
  PackedKurs repacked(&unpacked);
  PackedKurs again(repacked.packedData());
  if (std::memcmp(again.kurs(), &unpacked, sizeof unpacked) != 0) std::abort();
  return 0;
}

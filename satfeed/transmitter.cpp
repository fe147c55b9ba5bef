// Transmitter: a file into its receive-file image and block stream, and a faulty channel's blocks.
#include "transmitter.h"

#include <cstring>
#include <stdexcept>

#include "galois_field.h"
#include "interleave.h"
#include "receive_header.h"
#include "rs_encoder.h"

namespace satfeed {
namespace {

// Turns a file into a receive image, cuts that image into numbered 33-byte blocks and simulates
// losses, repeats and damage on them. The size helpers at the top bound the content, so that
// buildReceiveImage can refuse a file before it allocates anything. Its result feeds
// cutIntoBlocks, whose blocks feed applyFaults; each step returns new data and leaves its input
// unchanged.
constexpr std::size_t kPayload = 31;
constexpr std::size_t kMaxImage = 65521 * kPayload;

// Name offset, name and one more byte, rounded up to whole payloads: a sum of 32 gives 62.
std::size_t headerLength(std::size_t nameLength) {
  return (kNameOffset + nameLength + 1 + kPayload - 1) / kPayload * kPayload;
}

// The header counts twice, as the trailer repeats it, and each of the depth codewords adds 16
// parity bytes.
std::size_t imageSize(std::size_t nameLength, std::uint32_t size) {
  const Geometry g = interleaveGeometry(size);
  return 2 * headerLength(nameLength) + size + g.ex + NROOTS * static_cast<std::size_t>(g.depth);
}

}  // namespace

// Binary search that relies on imageSize not shrinking as size grows. Rounding mid up makes low
// advance when high is low + 1; rounding down would loop forever.
std::size_t largestContentSize(std::size_t nameLength) {
  std::size_t low = 0, high = kMaxImage;
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    if (imageSize(nameLength, static_cast<std::uint32_t>(mid)) <= kMaxImage)
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

std::vector<std::uint8_t> buildReceiveImage(const TransmitFile& file) {
  if (file.name.empty() || file.name.size() > kMaxTransmittedName)
    throw std::invalid_argument("name must have 1 to " + std::to_string(kMaxTransmittedName) + " characters");
  if (file.content.empty() || file.content.size() > largestContentSize(file.name.size()))
    throw std::invalid_argument("content size does not fit one broadcast");
  const auto size = static_cast<std::uint32_t>(file.content.size());
  const Geometry g = interleaveGeometry(size);
  const std::vector<std::uint8_t> header = buildHeader(file.name, file.version, file.group, size);
  const std::size_t lh = header.size();
  const std::size_t depth = g.depth;

  // The zero fill supplies the g.ex padding bytes, which must match the zeros encoded below for
  // offsets past the content.
  std::vector<std::uint8_t> image(imageSize(file.name.size(), size), 0);
  std::memcpy(image.data(), header.data(), lh);
  std::memcpy(image.data() + lh, file.content.data(), size);
  std::uint8_t* redundancy = image.data() + lh + size + g.ex;
  std::uint8_t codeword[N];
  for (std::size_t k = 0; k < depth; ++k) {
    for (std::size_t i = 0; i < K; ++i) {
      // Codeword k takes every depth-th byte: with depth 3, codeword 1 holds offsets 1, 4, 7 and
      // so on. Neighbouring bytes thus fall into different codewords, which spreads a lost block.
      // Parity is stored with the same stride.
      const std::size_t offset = k + depth * i;
      codeword[i] = offset < size ? file.content[offset] : 0;
    }
    rsEncode(codeword);
    for (std::size_t i = 0; i < NROOTS; ++i) redundancy[k + depth * i] = codeword[K + i];
  }
  // Trailer: the extension first, the base header in the last 31 bytes.
  std::uint8_t* trailer = image.data() + image.size() - lh;
  std::memcpy(trailer, header.data() + kBaseHeaderSize, lh - kBaseHeaderSize);
  std::memcpy(trailer + lh - kBaseHeaderSize, header.data(), kBaseHeaderSize);
  return image;
}

std::vector<Block> cutIntoBlocks(const std::vector<std::uint8_t>& image, std::uint16_t endNumber) {
  // The image length must be a multiple of 31, as a shorter rest would not be sent.
  const std::size_t count = image.size() / kPayload;
  std::vector<Block> blocks(count);
  for (std::size_t n = 0; n < count; ++n) {
    const std::uint16_t number = n + 1 == count ? endNumber : static_cast<std::uint16_t>(n);
    // Low byte first: number 0x1234 goes out as 34 12.
    blocks[n][0] = static_cast<std::uint8_t>(number);
    blocks[n][1] = static_cast<std::uint8_t>(number >> 8);
    std::memcpy(blocks[n].data() + 2, image.data() + n * kPayload, kPayload);
  }
  return blocks;
}

// The same seed and faults repeat the same stream with a given standard library.
std::vector<Block> applyFaults(const std::vector<Block>& blocks, const ChannelFaults& faults) {
  std::mt19937 random(faults.seed);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::uniform_int_distribution<int> payloadByte(2, 32);
  // Zero is excluded because XOR with 0 would leave the byte as it was.
  std::uniform_int_distribution<int> flip(1, 255);
  std::vector<Block> sent;
  sent.reserve(blocks.size());
  for (std::size_t n = 0; n < blocks.size(); ++n) {
    const bool protectedBlock = faults.protectStartAndEnd && (n == 0 || n + 1 == blocks.size());
    const bool inBurst = n >= faults.burstStart && n < faults.burstStart + faults.burstLength;
    // Protected and burst blocks draw no number here, so changing either setting also shifts the
    // random faults of later blocks. Protection covers loss only; such a block can still be
    // corrupted or repeated.
    if (!protectedBlock && (inBurst || chance(random) < faults.dropRate)) continue;
    Block block = blocks[n];
    if (chance(random) < faults.corruptRate)
      block[payloadByte(random)] ^= static_cast<std::uint8_t>(flip(random));
    sent.push_back(block);
    // The repeat follows directly and carries the same corruption as the first copy.
    if (chance(random) < faults.duplicateRate) sent.push_back(block);
  }
  return sent;
}

}  // namespace satfeed

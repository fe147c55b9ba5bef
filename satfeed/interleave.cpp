// Interleave geometry from the file size and the gathering of codewords and lane blocks.
#include "interleave.h"

#include <algorithm>
#include <cstring>

#include "galois_field.h"
#include "rs_batch.h"
#include "trace.h"

namespace satfeed {
namespace {

constexpr std::uint32_t kBlockBytes = 31;
constexpr std::uint32_t kMinFak = 15;  // 8 * fak >= 120 lost blocks

// Byte k + depth * i of a region, or 0 beyond it.
std::uint8_t regionByte(const std::uint8_t* region, std::size_t length, std::size_t offset) {
  return offset < length ? region[offset] : 0;
}

// Copies up to count bytes of a region row starting at offset, zero-filling.
void copyRow(const std::uint8_t* region, std::size_t length, std::size_t offset, std::size_t count,
             std::uint8_t* to) {
  const std::size_t available = offset < length ? std::min(count, length - offset) : 0;
  if (available) std::memcpy(to, region + offset, available);
  // Fills up to the full row width, not just to count, so the lanes beyond the last codeword
  // become zero as well.
  std::memset(to + available, 0, kLaneBlock - available);
}

}  // namespace

std::uint32_t CalcDataFileSizeEx(std::uint32_t size) {
  // The outer modulo turns 31 into 0 for sizes that are already a multiple of 31: size 62 gives 0,
  // size 100 gives 24.
  const std::uint32_t ex = (kBlockBytes - size % kBlockBytes) % kBlockBytes;
  traceLine("CalcDataFileSizeEx()->%lu", static_cast<unsigned long>(ex));
  return ex;
}

Geometry interleaveGeometry(std::uint32_t size) {
  Geometry g;
  g.size = size;
  g.i0 = size >= K ? size / K + 1 : 0;
  // Rounds up to whole groups of 31 codewords. Size 1000000 gives i0 = 4185, fak = 135 and depth
  // 4185; size 1000 gives i0 = 5 and fak = 1, which the minimum raises to 15, so depth is 465.
  g.fak = (g.i0 + kBlockBytes - 1) / kBlockBytes;
  if (8 * g.fak < 120) g.fak = kMinFak;
  g.depth = kBlockBytes * g.fak;
  g.ex = CalcDataFileSizeEx(size);
  return g;
}

void gatherCodeword(const CodewordRegions& regions, std::size_t k, std::uint8_t* codeword) {
  // With depth 465, data byte 2 of codeword 3 is region byte 3 + 930 = 933. In a region of 1000
  // bytes its data byte 3, at offset 1398, counts as 0.
  const std::size_t depth = regions.depth;
  for (std::size_t i = 0; i < K; ++i)
    codeword[i] = regionByte(regions.data, regions.dataLength, k + depth * i);
  for (std::size_t i = 0; i < NROOTS; ++i)
    codeword[K + i] = regionByte(regions.redundancy, regions.redundancyLength, k + depth * i);
}

void gatherLaneBlock(const CodewordRegions& regions, std::size_t first, std::uint8_t* rows) {
  const std::size_t depth = regions.depth;
  // The last block may be partly filled: at depth 465, first = 448 leaves 17 lanes. A first at or
  // beyond the depth gives 0 lanes and zero rows throughout.
  const std::size_t lanes = first < depth ? std::min(kLaneBlock, depth - first) : 0;
  for (std::size_t i = 0; i < K; ++i)
    copyRow(regions.data, regions.dataLength, first + depth * i, lanes, rows + i * kLaneBlock);
  for (std::size_t i = 0; i < NROOTS; ++i)
    copyRow(regions.redundancy, regions.redundancyLength, first + depth * i, lanes,
            rows + (K + i) * kLaneBlock);
}

}  // namespace satfeed

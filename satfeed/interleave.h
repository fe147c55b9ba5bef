// Interleave geometry of a receive file and the gathering of its codewords.
//
// From Size alone: I0 = Size/239 + 1 (0 below 239 bytes); fak = ceil(I0/31),
// at least 15; I = 31 * fak codewords. Codeword k has as data byte i the data
// region's byte k + I*i and as parity byte i the redundancy region's byte
// k + I*i; offsets beyond a region count as 0. Consecutive bytes go to
// consecutive codewords, so 8 * fak lost blocks cost no codeword more than 8
// bytes. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace satfeed {

struct Geometry {
  std::uint32_t size = 0;  // Size
  std::uint32_t i0 = 0;
  std::uint32_t fak = 0;
  std::uint32_t depth = 0;  // I
  std::uint32_t ex = 0;     // padding after the data region
};

// (31 - Size mod 31) mod 31; traces "CalcDataFileSizeEx()->%lu".
std::uint32_t CalcDataFileSizeEx(std::uint32_t size);

Geometry interleaveGeometry(std::uint32_t size);

// The two regions of a receive file that codewords are cut from.
struct CodewordRegions {
  const std::uint8_t* data = nullptr;
  std::size_t dataLength = 0;
  const std::uint8_t* redundancy = nullptr;
  std::size_t redundancyLength = 0;
  std::uint32_t depth = 0;  // I
};

// Codeword k (255 bytes).
void gatherCodeword(const CodewordRegions& regions, std::size_t k, std::uint8_t* codeword);

// Codewords first..first+31 side by side: row i (of 255) holds byte i of each,
// 32 bytes a row; lanes at or beyond I are zero.
void gatherLaneBlock(const CodewordRegions& regions, std::size_t first, std::uint8_t* rows);

}  // namespace satfeed

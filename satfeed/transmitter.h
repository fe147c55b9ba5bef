// The transmitting side of a broadcast, for the satsend tool, tests and
// benchmarks: turns a file (name, group, version) into the receive-file image
// (header, data, padding, RS parity in interleaved order, trailer) and into
// the block stream that carries it, and simulates a bad channel (lost,
// repeated and corrupted blocks). Pure functions; not part of libsatfeed.so.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace satfeed {

using Block = std::array<std::uint8_t, 33>;

struct TransmitFile {
  std::string name;  // 1..kMaxTransmittedName (286) characters, the system's path form
  std::uint16_t version = 1;
  std::uint32_t group = 0;
  std::vector<std::uint8_t> content;  // at least 1 byte
};

// The largest content whose image still fits the block numbers (or 0).
std::size_t largestContentSize(std::size_t nameLength);

// header | data | padding | redundancy (16 * I bytes) | trailer. Throws
// std::invalid_argument when the name or size does not fit.
std::vector<std::uint8_t> buildReceiveImage(const TransmitFile& file);

// Blocks 0..n of the image, the last one sent as the end block endNumber.
std::vector<Block> cutIntoBlocks(const std::vector<std::uint8_t>& image, std::uint16_t endNumber = 0xFFFF);

struct ChannelFaults {
  double dropRate = 0;         // chance a block is lost
  double duplicateRate = 0;    // chance a block arrives twice
  double corruptRate = 0;      // chance one payload byte of a block is altered
  std::size_t burstStart = 0;  // first block of a run of lost blocks
  std::size_t burstLength = 0;
  bool protectStartAndEnd = false;  // START_BLOCK and end block never lost
  std::uint32_t seed = 1;
};

std::vector<Block> applyFaults(const std::vector<Block>& blocks, const ChannelFaults& faults);

}  // namespace satfeed

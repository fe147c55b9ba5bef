// The block-record stream of the broadcast tools: satsend writes it, satrecv
// and the desktop's broadcast channel read it (from a file or a TCP stream).
//
//   [u16 channel id][33-byte block: u16 block number, 31 bytes payload]
//
// little-endian, records back to back, no other framing. Every 35 bytes are a
// record (a channel the receiver does not take is its business), so a parse
// is whole or needs more, never broken. The codec works on bytes in memory
// only.
//
// Plain functions, callable from any thread; a RecordStream belongs to the
// one thread that reads its stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "wire/parse_result.h"

namespace zor::wire::blockrecord {

inline constexpr std::size_t channelSize = 2;
inline constexpr std::size_t blockSize = 33;
inline constexpr std::size_t recordSize = channelSize + blockSize;
static_assert(recordSize == 35);

struct Record {
  std::uint16_t channel = 0;
  // The block, aligned for the receiver's NewFileBlock32 (which takes it as
  // 16-bit words); one byte to spare.
  alignas(unsigned short) unsigned char block[blockSize + 1] = {};
  unsigned short* words() { return reinterpret_cast<unsigned short*>(block); }
};

void encode(std::uint16_t channel, const unsigned char block[blockSize], unsigned char out[recordSize]);

// The record at the front of bytes[0..size): whole (copied into *out) or need
// more (fewer than recordSize bytes).
ParseResult parse(const unsigned char* bytes, std::size_t size, Record* out);

// Cuts a stream that arrives in reads of any size into records: the bytes of
// a record split across reads wait for their rest (fewer than recordSize are
// ever kept beyond the read at hand).
class RecordStream {
 public:
  // Hands every record that the bytes complete to take(Record&), in order;
  // answers how many.
  template <typename Take>
  std::size_t feed(const void* bytes, std::size_t size, Take take) {
    const auto* in = static_cast<const unsigned char*>(bytes);
    m_buffer.insert(m_buffer.end(), in, in + size);
    std::size_t used = 0;
    Record record;
    while (parse(m_buffer.data() + used, m_buffer.size() - used, &record) == ParseResult::whole) {
      take(record);
      used += recordSize;
    }
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(used));
    return used / recordSize;
  }
  // The bytes of a record begun but not yet whole.
  std::size_t pending() const { return m_buffer.size(); }

 private:
  std::vector<unsigned char> m_buffer;
};

}  // namespace zor::wire::blockrecord

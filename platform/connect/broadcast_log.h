// BroadcastLog: the bytes broadcast to the clients of one server, in order,
// shared by all of them (internal to the connection library).
//
// Each broadcast is appended once, whatever the number of clients; every
// client keeps only its position (an offset into the log) and the I/O thread
// sends it the bytes between its position and the end. Bytes are kept in
// chunks that never move, so the I/O thread may read them outside the lock
// while broadcasters append behind them. Chunks before the lowest client
// position are given back. One message always lies in one chunk.
//
// Not synchronised: the sender calls it under its own mutex (gather's
// pointers stay valid until release() gives their chunk back).
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace zor::connect_detail {

class BroadcastLog {
 public:
  static constexpr std::size_t chunkCapacity = 256 * 1024;

  BroadcastLog();
  ~BroadcastLog();
  BroadcastLog(const BroadcastLog&) = delete;
  BroadcastLog& operator=(const BroadcastLog&) = delete;

  // Offset just behind the last byte appended (offsets count from 0 forever).
  std::uint64_t end() const { return m_end; }
  // Offset of the first byte still held.
  std::uint64_t begin() const;

  // Appends head then body as one contiguous run.
  void append(const void* head, std::size_t headSize, const void* body, std::size_t bodySize);

  // Fills iov with the bytes [from, to) (from >= begin()), at most maxIov
  // pieces and roughly maxBytes; answers the number of pieces used.
  int gather(std::uint64_t from, std::uint64_t to, iovec* iov, int maxIov, std::size_t maxBytes) const;

  // Gives back the chunks that lie wholly before offset (never the last one).
  void release(std::uint64_t before);

  std::size_t chunkCount() const { return m_chunks.size(); }

 private:
  struct Chunk {
    std::uint64_t start = 0;
    std::size_t capacity = 0;
    std::size_t used = 0;
    std::unique_ptr<unsigned char[]> bytes;
  };
  std::unique_ptr<Chunk> newChunk(std::size_t capacity);

  std::deque<std::unique_ptr<Chunk>> m_chunks;
  std::vector<std::unique_ptr<Chunk>> m_spares;  // standard chunks kept for reuse
  std::uint64_t m_end = 0;
};

}  // namespace zor::connect_detail

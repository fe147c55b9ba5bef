// The shared log of broadcast bytes (broadcast_log.h).
#include "broadcast_log.h"

#include <algorithm>
#include <cstring>

namespace zor::connect_detail {

namespace {
// Bounds the memory kept for reuse: four standard chunks of 256 KiB, 1 MiB in all.
constexpr std::size_t maxSpares = 4;
}

BroadcastLog::BroadcastLog() = default;
BroadcastLog::~BroadcastLog() = default;

std::uint64_t BroadcastLog::begin() const { return m_chunks.empty() ? m_end : m_chunks.front()->start; }

std::unique_ptr<BroadcastLog::Chunk> BroadcastLog::newChunk(std::size_t capacity) {
  std::unique_ptr<Chunk> chunk;
  // Only a request that fits a standard chunk may take a spare; a larger message gets a chunk of
  // exactly its own size.
  if (capacity <= chunkCapacity && !m_spares.empty()) {
    chunk = std::move(m_spares.back());
    m_spares.pop_back();
  } else {
    chunk = std::make_unique<Chunk>();
    chunk->capacity = std::max(capacity, chunkCapacity);
    chunk->bytes.reset(new unsigned char[chunk->capacity]);
  }
  // A new or reused chunk starts at the current end, so offsets run on without gaps between
  // chunks.
  chunk->start = m_end;
  chunk->used = 0;
  return chunk;
}

void BroadcastLog::append(const void* head, std::size_t headSize, const void* body, std::size_t bodySize) {
  std::size_t size = headSize + bodySize;
  // A message that does not fit leaves the tail's remaining room unused and opens a new chunk,
  // which keeps it contiguous.
  if (m_chunks.empty() || m_chunks.back()->capacity - m_chunks.back()->used < size)
    m_chunks.push_back(newChunk(size));
  Chunk& tail = *m_chunks.back();
  unsigned char* at = tail.bytes.get() + tail.used;
  if (headSize > 0) std::memcpy(at, head, headSize);
  if (bodySize > 0) std::memcpy(at + headSize, body, bodySize);
  tail.used += size;
  m_end += size;
}

int BroadcastLog::gather(std::uint64_t from, std::uint64_t to, iovec* iov, int maxIov,
                         std::size_t maxBytes) const {
  // The chunk holding `from`: the last one starting at or before it.
  auto it = std::upper_bound(
      m_chunks.begin(), m_chunks.end(), from,
      [](std::uint64_t offset, const std::unique_ptr<Chunk>& c) { return offset < c->start; });
  // Offset from lies before everything still held, or the log is empty.
  if (it == m_chunks.begin()) return 0;
  --it;
  int pieces = 0;
  std::size_t bytes = 0;
  // maxBytes is tested before a piece is added, not after, so the last piece may exceed it by
  // nearly a whole chunk.
  for (; it != m_chunks.end() && from < to && pieces < maxIov && bytes < maxBytes; ++it) {
    const Chunk& chunk = **it;
    std::uint64_t chunkEnd = std::min<std::uint64_t>(chunk.start + chunk.used, to);
    if (from >= chunkEnd) continue;
    std::size_t length = static_cast<std::size_t>(chunkEnd - from);
    iov[pieces].iov_base = chunk.bytes.get() + (from - chunk.start);
    iov[pieces].iov_len = length;
    ++pieces;
    bytes += length;
    from = chunkEnd;
  }
  return pieces;
}

void BroadcastLog::release(std::uint64_t before) {
  while (m_chunks.size() > 1) {
    Chunk& first = *m_chunks.front();
    // A chunk ending exactly at before is given back: one covering 0 to 99 goes at 100 but stays
    // at 99.
    if (first.start + first.used > before) break;
    // Oversized chunks, and standard ones beyond maxSpares, are freed by the pop_front below; for
    // a spare it removes only the emptied pointer.
    if (first.capacity == chunkCapacity && m_spares.size() < maxSpares)
      m_spares.push_back(std::move(m_chunks.front()));
    m_chunks.pop_front();
  }
}

}  // namespace zor::connect_detail

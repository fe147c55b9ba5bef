// Decoders of the quote, count and tick replies.
//   stock list:  uint16 n | 4-byte word | n TKR records of 150 bytes
//   count:       uint16 count
//   ticks:       13-byte head (uint16 n at 11) | n tick entries of 24 bytes
#include <cstdlib>
#include <cstring>

#include "payload.h"
#include "zor/recordfunctions.h"
#include "zor/requestobjects.h"

namespace zor {

namespace {

constexpr unsigned long kursHeadSize = 6;

// The count at offset 0; invalidData when the payload is too short for it.
void decodeCount(const Payload& payload, long* count, unsigned long* error) {
  if (!payload.has(0, 2)) {
    *error = RequestObject::invalidData;
    return;
  }
  *count = payload.u16(0);
}

}  // namespace

void RequestKursObject::decodeData() {
  Payload payload(m_buffer, m_size);
  unsigned long claimed = payload.has(0, 2) ? payload.u16(0) : 0;
  unsigned long whole = payload.wholeEntries(kursHeadSize, sizeof(TKR), claimed);
  if (!payload.has(0, kursHeadSize) || whole < claimed) m_error = invalidData;

  auto* block = static_cast<KursBlock*>(std::malloc(sizeof(KursBlock) + whole * sizeof(ExtKurs)));
  if (!block) {
    m_error = notEnoughMemory;
    return;
  }
  block->count = static_cast<std::int32_t>(whole);
  payload.copyPadded(2, block->word, sizeof block->word);
  ExtKurs* records = kursRecords(block);
  for (unsigned long i = 0; i < whole; ++i)
    TKR2EK(reinterpret_cast<const TKR*>(payload.at(kursHeadSize + i * sizeof(TKR))), &records[i]);
  m_kursBlock = block;
}

void RequestCountHaplObject::decodeData() { decodeCount(Payload(m_buffer, m_size), &m_count, &m_error); }

void RequestCountObject::decodeData() { decodeCount(Payload(m_buffer, m_size), &m_count, &m_error); }

void RequestTickObject::decodeData() {
  Payload payload(m_buffer, m_size);
  unsigned long claimed = payload.has(0, sizeof(TickBlock)) ? payload.u16(11) : 0;
  unsigned long whole = payload.wholeEntries(sizeof(TickBlock), tickEntrySize, claimed);
  if (!payload.has(0, sizeof(TickBlock)) || whole < claimed) m_error = invalidData;

  unsigned long blockSize = sizeof(TickBlock) + whole * tickEntrySize;
  auto* block = static_cast<TickBlock*>(std::malloc(blockSize));
  if (!block) {
    m_error = notEnoughMemory;
    return;
  }
  payload.copyPadded(0, block, blockSize);
  block->count = static_cast<std::uint16_t>(whole);
  m_tickBlock = block;
}

}  // namespace zor

// Decoders of the master-data and symbol replies: uint16 n | 4-byte word |
// n entries, each giving one Stamm record.
//   master data: 62-byte entries from offset 6; in an entry uint16 group at 6,
//                int32 security number at 8, symbol (9 bytes) at 12, name at 21
//   symbols:     64-byte entries from offset 2; group at 6, security number
//                at 8, symbol at 14, name at 23
#include <cstdlib>
#include <cstring>

#include "payload.h"
#include "zor/requestobjects.h"

namespace zor {

namespace {

struct StammEntryLayout {
  unsigned long firstEntry;
  unsigned long entrySize;
  unsigned long symbolOffset;
  unsigned long nameOffset;
};

constexpr StammEntryLayout stammEntries{6, 62, 12, 21};
constexpr StammEntryLayout symbolEntries{2, 64, 14, 23};
constexpr unsigned long stammHeadSize = 6;

// Decodes the whole entries into a new master-data block; sets *error to
// invalidData when the payload is shorter than it claims. Null without memory.
StammBlock* decodeStammEntries(const Payload& payload, const StammEntryLayout& layout, unsigned long* error) {
  unsigned long claimed = payload.has(0, 2) ? payload.u16(0) : 0;
  unsigned long whole = payload.wholeEntries(layout.firstEntry, layout.entrySize, claimed);
  if (!payload.has(0, stammHeadSize) || whole < claimed) *error = RequestObject::invalidData;

  auto* block = static_cast<StammBlock*>(std::malloc(sizeof(StammBlock) + whole * sizeof(Stamm)));
  if (!block) return nullptr;
  block->count = static_cast<std::int32_t>(whole);
  payload.copyPadded(2, block->word, sizeof block->word);
  Stamm* records = stammRecords(block);
  for (unsigned long i = 0; i < whole; ++i) {
    unsigned long entry = layout.firstEntry + i * layout.entrySize;
    Stamm stamm{};
    stamm.stammId = payload.u16(entry + 6);
    stamm.securityNumber = payload.i32(entry + 8);
    std::memcpy(stamm.symbol, payload.at(entry + layout.symbolOffset), sizeof stamm.symbol);
    // The name ends at its NUL, at the end of the entry or of the field.
    const char* name = reinterpret_cast<const char*>(payload.at(entry + layout.nameOffset));
    std::size_t nameRoom = layout.entrySize - layout.nameOffset;
    if (nameRoom > sizeof stamm.name - 1) nameRoom = sizeof stamm.name - 1;
    std::memcpy(stamm.name, name, strnlen(name, nameRoom));
    std::memcpy(&records[i], &stamm, sizeof stamm);
  }
  return block;
}

}  // namespace

void RequestStammObject::decodeData() {
  m_stammBlock = decodeStammEntries(Payload(m_buffer, m_size), stammEntries, &m_error);
  if (!m_stammBlock) m_error = notEnoughMemory;
}

void RequestSymbolObject::decodeData() {
  m_stammBlock = decodeStammEntries(Payload(m_buffer, m_size), symbolEntries, &m_error);
  if (!m_stammBlock) m_error = notEnoughMemory;
}

}  // namespace zor

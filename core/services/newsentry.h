// NewsEntry: one entry of a headline, page or title reply, read from a
// payload with its text cut at the payload's end, and the walk over the
// entries of a headline or title reply. Internal to ZORSTD.
//   0 unused(2) | 2 uint16 page | 4 uint16 packed date | 6 unused(4)
//   10 uint16 packed time | 12 unused(2) | 14 uint16 text length L | 16 text(L)
#pragma once

#include <cstddef>

#include "payload.h"
#include "zor/requestobjects.h"

namespace zor {

struct NewsEntry {
  static constexpr unsigned long headSize = 16;

  unsigned pageNo = 0;
  unsigned date = 0;  // day bits 0-4, month 5-8, year - 1980 9-15
  unsigned time = 0;  // seconds / 2 bits 0-4, minutes 5-10, hours 11-15
  const char* text = nullptr;
  unsigned long textLength = 0;  // the bytes present, at most L
  bool cut = false;              // the text ran past the payload
  unsigned long next = 0;        // offset of the following entry

  // Reads the entry at offset; false when its head is not whole.
  bool read(const Payload& payload, unsigned long offset) {
    if (!payload.has(offset, headSize)) return false;
    pageNo = payload.u16(offset + 2);
    date = payload.u16(offset + 4);
    time = payload.u16(offset + 10);
    unsigned long claimed = payload.u16(offset + 14);
    unsigned long available = payload.availableFrom(offset + headSize);
    cut = claimed > available;
    textLength = cut ? available : claimed;
    text = reinterpret_cast<const char*>(payload.at(offset)) + headSize;
    next = offset + headSize + textLength;
    return true;
  }
};

// Copies at most capacity - 1 bytes of text into a field of capacity bytes and
// ends it with NUL; the rest of the field is zero.
void copyCutText(char* field, std::size_t capacity, const char* text, std::size_t length);

// Walks the entries of a reply that starts with their count: up to claimed
// entries from offset 2, handing each whole one to keep(entry, index), which
// stores it and answers true, or answers false to end the walk before it. An
// entry whose head is cut off, or whose text runs past the payload, sets
// *error to invalidData and ends the walk; a cut text's entry is still kept.
// Returns the number of entries kept.
template <typename Keep>
unsigned long walkNewsEntries(const Payload& payload, unsigned long claimed, unsigned long* error,
                              Keep keep) {
  unsigned long count = 0;
  unsigned long offset = 2;
  NewsEntry entry;
  for (; count < claimed; ++count) {
    if (!entry.read(payload, offset)) {
      *error = RequestObject::invalidData;
      break;
    }
    if (!keep(entry, count)) break;
    if (entry.cut) {
      *error = RequestObject::invalidData;
      ++count;  // the cut entry is kept; the payload ends with it
      break;
    }
    offset = entry.next;
  }
  return count;
}

}  // namespace zor

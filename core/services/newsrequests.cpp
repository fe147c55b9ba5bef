// Decoders of the headline and news page replies (entries as in newsentry.h).
//   headlines: uint16 n | n news entries     news page: one news entry
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "newsentry.h"
#include "zor/requestobjects.h"

namespace zor {

void copyCutText(char* field, std::size_t capacity, const char* text, std::size_t length) {
  std::size_t copied = length < capacity - 1 ? length : capacity - 1;
  std::memset(field, 0, capacity);
  if (copied) std::memcpy(field, text, copied);
}

namespace {

constexpr unsigned long pageNumberZeroError = 1;

// A headline of an entry: date and time unpacked, text cut to 255 characters.
HeadLine headLineOf(const NewsEntry& entry) {
  HeadLine headLine{};
  headLine.reservedA = 0;
  headLine.pageNo = static_cast<std::int32_t>(entry.pageNo);
  headLine.reservedB = -1;
  headLine.day = static_cast<std::uint8_t>(entry.date & 0x1F);
  headLine.month = static_cast<std::uint8_t>(entry.date >> 5 & 0x0F);
  headLine.year = static_cast<std::int32_t>((entry.date >> 9) + 1980);
  headLine.second = static_cast<std::uint8_t>((entry.time & 0x1F) * 2);
  headLine.minute = static_cast<std::uint8_t>(entry.time >> 5 & 0x3F);
  headLine.hour = static_cast<std::uint8_t>(entry.time >> 11);
  copyCutText(headLine.title, sizeof headLine.title, entry.text, entry.textLength);
  return headLine;
}

}  // namespace

void RequestHeadlinesObject::decodeData() {
  Payload payload(m_buffer, m_size);
  unsigned long claimed = payload.has(0, 2) ? payload.u16(0) : 0;
  if (!payload.has(0, 2)) m_error = invalidData;
  // Every entry takes at least its head: no more can be in the payload.
  unsigned long room = payload.wholeEntries(2, NewsEntry::headSize, claimed);

  auto* block = static_cast<HeadLineBlock*>(std::malloc(sizeof(HeadLineBlock) + room * sizeof(HeadLine)));
  if (!block) {
    m_error = notEnoughMemory;
    return;
  }
  HeadLine* records = headLineRecords(block);
  auto keepHeadline = [&](const NewsEntry& entry, unsigned long index) {
    auto number = static_cast<unsigned>(index + 1);
    if (static_cast<long>(entry.pageNo) > m_highestPage) return false;
    if (entry.pageNo == 0) {
      m_error = pageNumberZeroError;
      std::fprintf(stderr, "Fehler: Headline %u hat pageNo %u! \n", number, entry.pageNo);
      return false;
    }
    HeadLine headLine = headLineOf(entry);
    std::memcpy(&records[index], &headLine, sizeof headLine);
    if (headLine.minute > 60)
      std::fprintf(stderr, "Fehler: Headline %u hat Zeit %u:%u:%u! (%X) \n", number, unsigned{headLine.hour},
                   unsigned{headLine.minute}, unsigned{headLine.second}, entry.time);
    if (entry.textLength == 0) std::fprintf(stderr, "Headline %u ist leer! \n", number);
    return true;
  };
  unsigned long count = walkNewsEntries(payload, claimed, &m_error, keepHeadline);
  block->count = static_cast<std::int32_t>(count);
  m_headLineBlock = block;
}

void RequestNewsPageObject::decodeData() {
  Payload payload(m_buffer, m_size);
  NewsEntry entry;
  if (!entry.read(payload, 0)) {
    m_error = invalidData;
    return;
  }
  m_pageNo = entry.pageNo;
  // The last of the L bytes is the text's terminator; a text cut at the end of
  // the payload keeps every byte it has.
  unsigned long length = entry.textLength;
  if (entry.cut)
    m_error = invalidData;
  else if (length > 0)
    --length;
  const char* text = entry.text;
  const char* lineFeed = static_cast<const char*>(std::memchr(text, '\n', length));
  unsigned long start = lineFeed ? static_cast<unsigned long>(lineFeed - text) + 1 : 0;

  auto* pageText = static_cast<char*>(std::malloc(length - start + 1));
  if (!pageText) {
    m_error = notEnoughMemory;
    return;
  }
  for (unsigned long i = start; i < length; ++i) pageText[i - start] = text[i] == '\r' ? ' ' : text[i];
  pageText[length - start] = '\0';
  m_pageText = pageText;
}

}  // namespace zor

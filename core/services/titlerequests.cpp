// Decoders of the title replies: uint16 n | n news entries (newsentry.h),
// each giving one Page with its page number and title (full titles: and the
// text behind the first tab).
#include <cstdlib>
#include <cstring>

#include "newsentry.h"
#include "zor/requestobjects.h"

namespace zor {

namespace {

enum class TitleForm { titleOnly, titleAndText };

Page pageOf(const NewsEntry& entry, TitleForm form) {
  Page page{};
  page.pageNo = static_cast<std::int32_t>(entry.pageNo);
  std::memset(page.reserved, 0xFF, sizeof page.reserved);  // -1
  const char* text = entry.text;
  std::size_t length = entry.textLength;
  if (form == TitleForm::titleOnly) {
    copyCutText(page.title, sizeof page.title, text, length);
    if (page.title[0] == '[') page.title[0] = ' ';
    return page;
  }
  if (length > 0 && text[0] == '[') {
    ++text;
    --length;
  }
  const char* tab = static_cast<const char*>(std::memchr(text, '\t', length));
  std::size_t titleLength = tab ? static_cast<std::size_t>(tab - text) : length;
  copyCutText(page.title, sizeof page.title, text, titleLength);
  if (tab) copyCutText(page.text, sizeof page.text, tab + 1, length - titleLength - 1);
  return page;
}

// Decodes the entries into a new page block and its size in bytes; sets *error
// to invalidData when the payload is shorter than it claims.
PageBlock* decodeTitles(const Payload& payload, TitleForm form, unsigned long* error, long* blockSize) {
  unsigned long claimed = payload.has(0, 2) ? payload.u16(0) : 0;
  if (!payload.has(0, 2)) *error = RequestObject::invalidData;
  unsigned long room = payload.wholeEntries(2, NewsEntry::headSize, claimed);
  auto* block = static_cast<PageBlock*>(std::malloc(sizeof(PageBlock) + room * sizeof(Page)));
  if (!block) {
    *error = RequestObject::notEnoughMemory;
    return nullptr;
  }
  std::memset(block->reserved, 0, sizeof block->reserved);
  Page* records = pageRecords(block);
  auto keepPage = [&](const NewsEntry& entry, unsigned long index) {
    Page page = pageOf(entry, form);
    std::memcpy(&records[index], &page, sizeof page);
    return true;
  };
  unsigned long count = walkNewsEntries(payload, claimed, error, keepPage);
  block->count = static_cast<std::int32_t>(count);
  *blockSize = static_cast<long>(sizeof(Page) * count + sizeof(PageBlock));
  return block;
}

}  // namespace

void RequestTitlesObject::decodeData() {
  m_pageBlock = decodeTitles(Payload(m_buffer, m_size), TitleForm::titleOnly, &m_error, &m_blockSize);
}

void RequestFullTitlesObject::decodeData() {
  m_pageBlock = decodeTitles(Payload(m_buffer, m_size), TitleForm::titleAndText, &m_error, &m_blockSize);
}

}  // namespace zor

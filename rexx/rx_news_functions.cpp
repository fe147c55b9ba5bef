// REXX functions of news: RxZorRequestHeadlines, RxZorRequestNewsPage.
//
// stem.date is the packed date as DD.MM.YYYY, stem.time the packed time with
// the time format "%X", stem.page the page number, stem.text the entry's
// text converted from code page 850 to UTF-8 (up to its first NUL).
// RxZorRequestHeadlines without a reply (or with one whose entries run past
// its end) sets no variables and answers "-1"; RxZorRequestNewsPage then
// raises error 40.
#include "call_interrupt.h"
#include "rexx_package.h"
#include "stem_writer.h"
#include "zor/cp850.h"
#include "zor/idate.h"
#include "zor/recordfunctions.h"
#include "zor/tesselprotocol.h"

namespace zor {

using namespace zor::rexx;

namespace {

// Variables set for one headline: date, time, page, text.
constexpr std::size_t headlineVariables = 4;

std::string entryDate(std::uint16_t packed) {
  char text[11];
  intDate2Str(text, static_cast<short>(packed));
  return text;
}

std::string entryTime(std::uint16_t packed) {
  ITime time(packed >> 11, (packed >> 5) & 63, (packed & 31) * 2);
  return std::string(time.asString("%X").c_str());
}

void setEntry(StemWriter& stems, const zor::tessel::NewsEntry& entry, unsigned long number) {
  std::string prefix = number > 0 ? std::to_string(number) + "." : std::string();
  stems.set((prefix + "date").c_str(), entryDate(entry.date));
  stems.set((prefix + "time").c_str(), entryTime(entry.time));
  stems.set((prefix + "page").c_str(), std::to_string(entry.page));
  stems.set((prefix + "text").c_str(), cp850ToUtf8(entry.text, entry.length));
}

}  // namespace

// RxZorRequestHeadlines(handle, stem, firstPage, pageCount, [daysBack])
ZOR_REXX_FUNCTION(RXZORREQUESTHEADLINES) {
  (void)functionName;
  (void)queueName;
  if (argc != 4 && argc != 5) return incorrectCall;
  std::shared_ptr<Session> session = argSession(argv[0]);
  if (!session) return incorrectCall;
  char stem[256];
  argText(argv[1], stem, sizeof stem);
  long first = static_cast<int>(argLong(argv[2]));
  long count = static_cast<int>(argLong(argv[3]));
  long daysBack = argc == 5 ? argLong(argv[4]) : 0;

  std::optional<TesselBlock> payload;
  {
    std::lock_guard<std::mutex> lock(session->inUse);
    InterruptibleCall call(session->client);
    payload = session->client.requestHeadLines(first, count, static_cast<unsigned long>(daysBack));
  }
  if (!payload) {
    setResult(result, "-1");
    return functionRan;
  }
  std::size_t entries = zor::tessel::readU16(payload->data());
  std::size_t offset = 2;
  unsigned long taken = 0;
  StemWriter stems(stem);
  stems.reserve(entries * headlineVariables + 1);
  zor::tessel::NewsEntry entry;
  for (std::size_t i = 0; i < entries; ++i) {
    zor::tessel::readNewsEntry(payload->data(), payload->size(), &offset, &entry);  // checked by the session
    if (entry.page >= first + count) break;
    setEntry(stems, entry, ++taken);
  }
  stems.set("0", std::to_string(taken));
  stems.flush();
  setResult(result, "0");
  return functionRan;
}

// RxZorRequestNewsPage(handle, stem, page, [daysBack])
ZOR_REXX_FUNCTION(RXZORREQUESTNEWSPAGE) {
  (void)functionName;
  (void)queueName;
  if (argc != 3 && argc != 4) return incorrectCall;
  std::shared_ptr<Session> session = argSession(argv[0]);
  if (!session) return incorrectCall;
  char stem[256];
  argText(argv[1], stem, sizeof stem);
  long page = static_cast<int>(argLong(argv[2]));
  long daysBack = argc == 4 ? argLong(argv[3]) : 0;

  std::optional<TesselBlock> payload;
  {
    std::lock_guard<std::mutex> lock(session->inUse);
    InterruptibleCall call(session->client);
    payload = session->client.requestNewsPage(page, static_cast<unsigned long>(daysBack));
  }
  if (!payload) return incorrectCall;
  std::size_t offset = 0;
  zor::tessel::NewsEntry entry;
  zor::tessel::readNewsEntry(payload->data(), payload->size(), &offset, &entry);  // checked by the session
  StemWriter stems(stem);
  setEntry(stems, entry, 0);
  stems.flush();
  setResult(result, "0");
  return functionRan;
}

}  // namespace zor

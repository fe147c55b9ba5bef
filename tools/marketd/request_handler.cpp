// RequestHandler (request_handler.h).
#include "request_handler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>

#include "zor/identifiers.h"
#include "zor/tesselprotocol.h"

namespace marketd {

namespace {

using zor::tessel::writeU16;
using zor::tessel::writeU32;

// A fixed-width field of digits; "@@@..." (any width) counts as 0.
bool digitsField(const std::string& text, std::size_t at, std::size_t width, long* value) {
  // Checked first, so the reads below stay inside the text. Callers must ignore *value when the
  // result is false, as it may hold the digits read before the bad character.
  if (text.size() < at + width) return false;
  if (text.compare(at, width, std::string(width, '@')) == 0) {
    *value = 0;
    return true;
  }
  *value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    *value = *value * 10 + (text[i] - '0');
  }
  return true;
}

// A whole decimal number (optional sign), nothing else.
bool number(const std::string& text, long* value) {
  // Nine characters, sign included, keep the result at 999999999 or less, which fits even a 32-bit
  // long.
  if (text.empty() || text.size() > 9) return false;
  std::size_t start = text[0] == '-' ? 1 : 0;
  // A lone "-" is not a number.
  if (start == text.size()) return false;
  long result = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    result = result * 10 + (text[i] - '0');
  }
  *value = start == 1 ? -result : result;
  return true;
}

// Empty fields in the middle are kept, but an empty one at the end is dropped: "a;;b;" gives "a",
// "" and "b", and an empty text gives no fields. A closing separator therefore does not change the
// field count that callers test.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    fields.push_back(text.substr(start, at - start));
  }
  if (start < text.size()) fields.push_back(text.substr(start));
  return fields;
}

// "dd.mm.yy": the date, years below 80 in this century.
bool requestDate(const std::string& text, IDate* date) {
  long day = 0, month = 0, year = 0;
  if (text.size() != 8 || text[2] != '.' || text[5] != '.' || !number(text.substr(0, 2), &day) ||
      !number(text.substr(3, 2), &month) || !number(text.substr(6, 2), &year)) {
    return false;
  }
  // 79 becomes 2079 and 80 becomes 1980.
  year += year < 80 ? 2000 : 1900;
  if (!IDate::isValid(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day))) return false;
  *date = IDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
  return true;
}

// Appends the count (16 bits), the word (32 bits) and then the records as they lie in memory. The
// callers limit the count to 9999 (four digits) or maxListedKeys, so it fits 16 bits.
void appendStockList(std::vector<unsigned char>& out, const std::vector<TKR>& records, std::uint32_t word) {
  std::size_t at = out.size();
  out.resize(at + zor::tessel::stockListHeadSize + records.size() * sizeof(TKR));
  writeU16(out.data() + at, static_cast<std::uint16_t>(records.size()));
  writeU32(out.data() + at + 2, word);
  // data() of an empty vector may be null, which memcpy does not allow even for a length of 0.
  if (!records.empty()) {
    std::memcpy(out.data() + at + zor::tessel::stockListHeadSize, records.data(),
                records.size() * sizeof(TKR));
  }
}

// The time of day is split into its parts: 52215 seconds give 14 hours, 870 % 60 = 30 minutes and
// 15 seconds. The date is passed in because NewsItem has none.
void appendEntry(std::vector<unsigned char>& out, const NewsItem& item, const IDate& date,
                 const std::string& text) {
  std::size_t at = out.size();
  out.resize(at + zor::tessel::newsEntryHeadSize + text.size());
  zor::tessel::writeNewsEntry(
      out.data() + at, item.page, zor::tessel::packDate(date.dayOfMonth(), date.monthOfYear(), date.year()),
      zor::tessel::packTime(static_cast<int>(item.seconds / 3600), static_cast<int>(item.seconds / 60 % 60),
                            static_cast<int>(item.seconds % 60)),
      text.data(), static_cast<std::uint16_t>(text.size()));
}

}  // namespace

std::vector<unsigned char> RequestHandler::reply(const unsigned char* message, std::size_t length) {
  zor::tessel::Header header;
  // The one case with an empty result. From here on the reply has at least the header, and the
  // handlers append their payload to it or return early and leave it bare.
  if (!zor::tessel::readHeader(message, length, &header)) return {};
  std::vector<unsigned char> out(zor::tessel::headerSize);
  zor::tessel::writeHeader(out.data(), header.transaction, header.type);
  const char* text = reinterpret_cast<const char*>(message) + zor::tessel::headerSize;
  // The text ends at the first NUL or at the end of the message, whichever comes first, so a text
  // without a terminator is not read past the message.
  std::string request(text, strnlen(text, length - zor::tessel::headerSize));
  if (header.kind != zor::tessel::messageKind) return out;
  switch (header.type) {
    case zor::tessel::typeStocks:
      stocks(request, out);
      break;
    case zor::tessel::typeNews:
      news(request, out);
      break;
    case zor::tessel::typeDiffStocks:
      differences(request, out);
      break;
    case zor::tessel::typeTicks:
      ticks(request, out);
      break;
    default:
      break;
  }
  return out;
}

void RequestHandler::stocks(const std::string& text, std::vector<unsigned char>& out) {
  long venue = 0, count = 0, securityNumber = 0, expiryCode = 0, strike = 0;
  // The character at index 25 selects the kind of answer, so 26 characters are the least that can
  // be read.
  if (text.size() < 26 || !digitsField(text, 0, 5, &venue)) return;
  Market::Now now = m_market.now();
  const MarketUniverse& universe = now.day->universe();
  // One Now serves the whole request, so the range, the indices and the quotes belong to the same
  // day and moment.
  auto [first, last] = universe.venueRange(venue);
  if (text[25] == '2') {
    // The cast below sends -1 as 65535, which is -1 again when read as int16. Counts above 32767
    // are capped, since they would read as negative.
    long stocks = venue >= 1 && venue <= 183 ? static_cast<long>(last - first) : -1;
    out.resize(out.size() + 2);
    writeU16(out.data() + out.size() - 2, static_cast<std::uint16_t>(stocks > 32767 ? 32767 : stocks));
    return;
  }
  if (text[25] != '8' || !digitsField(text, 5, 4, &count) || !digitsField(text, 9, 6, &securityNumber) ||
      !digitsField(text, 15, 5, &expiryCode) || !digitsField(text, 20, 5, &strike)) {
    return;
  }
  std::vector<TKR> records;
  // The key need not exist: the list starts at the next one in order and stops at the end of the
  // venue. A count of 0 (or "@@@@") gives no records, but the word still tells how many securities
  // the venue has.
  for (std::size_t i = universe.lowerBound(venue, securityNumber, expiryCode, strike);
       i < last && static_cast<long>(records.size()) < count; ++i) {
    records.push_back(now.day->quote(i, now.moment));
  }
  appendStockList(out, records, static_cast<std::uint32_t>(last - first));
}

void RequestHandler::news(const std::string& text, std::vector<unsigned char>& out) {
  std::vector<std::string> fields = split(text, ';');
  long first = 0, count = 0;
  IDate date;
  // Field 0 selects headlines or a page, 2 is the date, 3 the page and 5 the count; fields 1 and 4
  // are not looked at. The count has to be a number even for a page, where it is not used.
  if (fields.size() < 6 || (fields[0] != "0" && fields[0] != "C") || !requestDate(fields[2], &date) ||
      !number(fields[3], &first) || !number(fields[5], &count)) {
    return;
  }
  Market::Now now = m_market.now();
  // News of today up to the market time; of a later date nothing yet.
  long until = date > now.day->date() ? -1 : date == now.day->date() ? now.moment : 86400;
  auto items = m_market.news().day(date);
  if (fields[0] == "C") {
    for (const NewsItem& item : *items) {
      if (item.page == first && item.seconds <= until) {
        // The NUL becomes part of the string and so of the length in the entry. A page that does
        // not exist or whose time has not come leaves the payload empty.
        appendEntry(out, item, date, item.text + std::string(1, '\0'));
        return;
      }
    }
    return;
  }
  if (count > maxHeadlines) count = maxHeadlines;
  std::size_t countAt = out.size();
  // Room for the count, which is known only after the loop. It is written even when it is 0, so an
  // empty list differs from a malformed request. The offset is kept rather than a pointer because
  // appending may move the buffer.
  out.resize(countAt + 2);
  long taken = 0;
  for (const NewsItem& item : *items) {
    // A negative count passes number() and stops here at once, giving an empty list.
    if (taken >= count) break;
    // Too late an item is skipped, not taken as the end: times rise only within a block of pages,
    // so at 14:00 a page 2005 of 15:00 is passed over while a page 13000 of 08:00 further on is
    // still listed.
    if (item.page < first || item.seconds > until) continue;
    appendEntry(out, item, date, item.headline);
    ++taken;
  }
  writeU16(out.data() + countAt, static_cast<std::uint16_t>(taken));
}

void RequestHandler::differences(const std::string& text, std::vector<unsigned char>& out) {
  std::size_t comma = text.find(',');
  std::size_t semicolon = text.find(';');
  long since = 0;
  // The time stands between the first comma and the first semicolon, as 143015 does in
  // "28,143015;...". What precedes the comma is not checked.
  if (comma == std::string::npos || semicolon == std::string::npos || semicolon < comma ||
      !number(text.substr(comma + 1, semicolon - comma - 1), &since)) {
    return;
  }
  Market::Now now = m_market.now();
  const MarketUniverse& universe = now.day->universe();
  std::vector<TKR> records;
  long listed = 0;
  for (const std::string& entry : split(text.substr(semicolon + 1), ';')) {
    // Malformed and unknown entries count towards the limit too, which bounds the work one request
    // can cause.
    if (++listed > maxListedKeys) break;
    std::vector<std::string> key = split(entry, ',');
    long values[4] = {0, 0, 0, 0};
    // A key of two fields leaves expiry and strike at 0. A bad entry is skipped without spoiling
    // the rest of the list.
    bool valid = key.size() == 2 || key.size() == 4;
    for (std::size_t i = 0; valid && i < key.size(); ++i) valid = number(key[i], &values[i]);
    if (!valid) continue;
    long index = universe.find(values[0], values[1], values[2], values[3]);
    if (index < 0) continue;
    TKR record = now.day->quote(static_cast<std::size_t>(index), now.moment);
    float traded = record.values[kvTime];
    // A time of 0 is left out even when since is 0. The comparison includes equality, so a trade
    // in the very second of since is reported. Values of the form hhmmss, up to 235959, are exact
    // in a float.
    if (traded > 0 && traded >= static_cast<float>(since)) records.push_back(record);
  }
  appendStockList(out, records, static_cast<std::uint32_t>(timeValue(now.moment)));
}

void RequestHandler::ticks(const std::string& text, std::vector<unsigned char>& out) {
  std::vector<std::string> fields = split(text, ';');
  if (fields.size() < 3 || fields.size() > 4) return;
  std::vector<std::string> key = split(fields[0], ',');
  long values[4] = {0, 0, 0, 0};
  long since = 0, from = 0, count = static_cast<long>(zor::tessel::ticksPerPage);
  // The test of key.size() comes first and also protects values[4], because the loop below does
  // not run once valid is false. Without a fourth field the count stays at a full page.
  bool valid = key.size() == 4 && number(fields[1], &since) && number(fields[2], &from) && from >= 0 &&
               (fields.size() == 3 || (number(fields[3], &count) && count >= 0));
  for (std::size_t i = 0; valid && i < key.size(); ++i) valid = number(key[i], &values[i]);
  if (!valid) return;
  Market::Now now = m_market.now();
  const MarketUniverse& universe = now.day->universe();
  long index = universe.find(values[0], values[1], values[2], values[3]);
  if (index < 0) return;
  // Stays empty for a venue without last prices; the reply then still carries a tick head with
  // count 0, unlike an unknown instrument, which gets the bare header.
  std::span<const Trade> trades;
  if (!HaPlId::isHaplWithoutLast(values[0]))
    trades = now.day->tradesUntil(static_cast<std::size_t>(index), now.moment);
  if (count > static_cast<long>(zor::tessel::ticksPerPage))
    count = static_cast<long>(zor::tessel::ticksPerPage);
  // The trades are in time order: the first one asked for is the later of
  // the first at or after the time and the first with the number.
  auto atOrAfter = std::partition_point(trades.begin(), trades.end(), [since](const Trade& t) {
    return timeValue(t.time) < static_cast<float>(since);
  });
  // from is limited to the number of trades so that the subtraction below cannot wrap around. With
  // 50 trades, the time reached at index 10, from 20 and count 15, first is 20, taken is 15 and
  // more is true (35 < 50). With from 80, first is 50 and nothing is taken.
  std::size_t first = std::max(static_cast<std::size_t>(atOrAfter - trades.begin()),
                               std::min(static_cast<std::size_t>(from), trades.size()));
  std::size_t taken = std::min(trades.size() - first, static_cast<std::size_t>(count));
  zor::tessel::TickHead head;
  head.more = first + taken < trades.size();
  head.venue = static_cast<std::uint16_t>(values[0]);
  head.securityNumber = static_cast<std::int32_t>(values[1]);
  head.expiryCode = static_cast<std::uint16_t>(values[2]);
  head.strike = static_cast<std::uint16_t>(values[3]);
  head.count = static_cast<std::uint16_t>(taken);
  std::size_t at = out.size();
  out.resize(at + zor::tessel::tickHeadSize + taken * zor::tessel::tickEntryBytes);
  zor::tessel::writeTickHead(out.data() + at, head);
  const IDate& date = now.day->date();
  std::uint16_t packedDate = zor::tessel::packDate(date.dayOfMonth(), date.monthOfYear(), date.year());
  for (std::size_t i = 0; i < taken; ++i) {
    const Trade& t = trades[first + i];
    zor::tessel::TickEntry entry;
    // The number within the day, not within this reply, so the last one plus 1 serves as from for
    // the following page.
    entry.trade = static_cast<std::uint32_t>(first + i);
    entry.time = static_cast<std::uint32_t>(timeValue(t.time));
    entry.price = t.price;
    entry.size = t.quantity;
    entry.volume = t.volume;
    entry.date = packedDate;
    zor::tessel::writeTickEntry(out.data() + at + zor::tessel::tickHeadSize + i * zor::tessel::tickEntryBytes,
                                entry);
  }
}

}  // namespace marketd

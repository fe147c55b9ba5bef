// TesselClient: the typed requests (their request texts) and the layout
// checks of their replies (zor/tesselclient.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zor/idate.h"
#include "zor/requestobjects.h"
#include "zor/tesselclient.h"
#include "zor/tesselprotocol.h"

namespace zor {

namespace {

// The number's decimal text padded on the left with '0' to width characters;
// a longer text keeps its last width characters.
std::string rightJustified(long value, std::size_t width) {
  // With width 5, 7 becomes "00007"; with width 4, 12345 becomes "2345". Callers for whom a cut
  // number would be wrong must check the range first, as requestStocks does for its count.
  std::string text = std::to_string(value);
  if (text.size() >= width) return text.substr(text.size() - width);
  return std::string(width - text.size(), '0') + text;
}

// "dd.mm.yy;" of today's local date minus daysBack days.
std::string requestDate(unsigned long daysBack) {
  IDate date = IDate::today() - static_cast<long>(daysBack);
  char text[32];
  // The precision of 2 pads with zeros: 5 March 2024 gives "05.03.24;". The semicolon is included,
  // so callers append the next field directly.
  std::snprintf(text, sizeof text, "%.02i.%.02i.%.02i;", date.dayOfMonth(), date.monthOfYear(),
                date.year() % 100);
  return text;
}

// The reply without its 12-byte header.
TesselBlock payloadOf(TesselBlock&& reply) {
  // Needs a reply of at least header size, which holds for what exchange returns, since readHeader
  // has accepted it.
  reply.erase(reply.begin(), reply.begin() + zor::tessel::headerSize);
  return std::move(reply);
}

// Walks the entries the count claims; readNewsEntry moves offset on to the next one. A count of 0
// is whole, and bytes after the last entry are not looked at.
bool headlinesWhole(const TesselBlock& payload) {
  if (payload.size() < 2) return false;
  std::size_t count = zor::tessel::readU16(payload.data());
  std::size_t offset = 2;
  zor::tessel::NewsEntry entry;
  for (std::size_t i = 0; i < count; ++i) {
    if (!zor::tessel::readNewsEntry(payload.data(), payload.size(), &offset, &entry)) return false;
  }
  return true;
}

}  // namespace

// Asks for a list of one quote and reads the count at the head of the reply. A failure also gives
// 0; the last error tells the two apart. Counts over 32767 come out negative, so the caller casts
// back: 40000 is returned as -25536, and as unsigned short it is 40000 again.
short TesselClient::requestStockCount(long venue) {
  std::string text = rightJustified(venue, 5) + "0001" + "000001" + "@@@@@" + "@@@@@" + "2";
  std::optional<TesselBlock> reply = request(zor::tessel::typeStocks, text.c_str());
  if (!reply) return 0;
  if (reply->size() < zor::tessel::headerSize + 2) {
    fail(errorMalformedReply);
    return 0;
  }
  return static_cast<short>(zor::tessel::readU16(reply->data() + zor::tessel::headerSize));
}

std::optional<TesselBlock> TesselClient::requestStocks(long venue, long securityNumber, long expiryCode,
                                                       long strike, long count) {
  // rightJustified would cut 10000 to "0000".
  if (count < 0 || count > 9999) {  // the field has four digits: never a silently shorter request
    fail(connErrorInvalidParameter,
         "a stock list request asks for 0 to 9999 quotes, not " + std::to_string(count));
    return std::nullopt;
  }
  // The fields have no separators, so their widths carry the layout: 5 + 4 + 6 + 5 + 5 + 1 = 26
  // characters. Venue 3, count 100, number 8 and zeros for the rest give
  // "00003010000000800000000008".
  std::string text = rightJustified(venue, 5) + rightJustified(count, 4) + rightJustified(securityNumber, 6) +
                     rightJustified(expiryCode, 5) + rightJustified(strike, 5) + "8";
  std::optional<TesselBlock> reply = request(zor::tessel::typeStocks, text.c_str());
  if (!reply) return std::nullopt;
  TesselBlock payload = payloadOf(std::move(*reply));
  if (zor::tessel::stockListCount(payload.data(), payload.size()) < 0) {
    fail(errorMalformedReply);
    return std::nullopt;
  }
  return payload;
}

// The payload is returned without a layout check, unlike the lists above and below.
std::optional<TesselBlock> TesselClient::requestDiffStocks(const char* list, long number) {
  std::string text = "28," + std::to_string(number) + ";" + (list != nullptr ? list : "");
  std::optional<TesselBlock> reply = request(zor::tessel::typeDiffStocks, text.c_str());
  if (!reply) return std::nullopt;
  return payloadOf(std::move(*reply));
}

std::optional<TesselBlock> TesselClient::requestHeadLines(long first, long count, unsigned long daysBack) {
  // For first 1, count 20 and 5 March 2024 the text is "0;36;05.03.24;1;1;20;@;".
  std::string text = std::string("0;") + "36;" + requestDate(daysBack) + std::to_string(first) + ";" + "1;" +
                     std::to_string(count) + ";" + "@;";
  std::optional<TesselBlock> reply = request(zor::tessel::typeNews, text.c_str());
  if (!reply) return std::nullopt;
  TesselBlock payload = payloadOf(std::move(*reply));
  if (!headlinesWhole(payload)) {
    fail(errorMalformedReply);
    return std::nullopt;
  }
  return payload;
}

std::optional<TesselBlock> TesselClient::requestNewsPage(long page, unsigned long daysBack) {
  std::string text =
      std::string("C;") + "36;" + requestDate(daysBack) + std::to_string(page) + ";" + "1;" + "1;" + "@;";
  std::optional<TesselBlock> reply = request(zor::tessel::typeNews, text.c_str());
  if (!reply) return std::nullopt;
  TesselBlock payload = payloadOf(std::move(*reply));
  // Tested before the entry is read, or a missing page would be reported as a malformed reply.
  if (payload.empty()) {  // the server's answer for a page it does not have
    fail(errorNoSuchPage);
    return std::nullopt;
  }
  std::size_t offset = 0;
  zor::tessel::NewsEntry entry;
  if (!zor::tessel::readNewsEntry(payload.data(), payload.size(), &offset, &entry)) {
    fail(errorMalformedReply);
    return std::nullopt;
  }
  return payload;
}

std::optional<std::vector<TesselTick>> TesselClient::requestTicks(long venue, long securityNumber,
                                                                  long expiryCode, long strike, long since,
                                                                  std::uint32_t fromTrade,
                                                                  std::size_t maxTicks) {
  // The part of the text that stays the same for all pages; the next trade number and the page
  // size are added in the loop.
  std::string key = std::to_string(venue) + "," + std::to_string(securityNumber) + "," +
                    std::to_string(expiryCode) + "," + std::to_string(strike) + ";" + std::to_string(since) +
                    ";";
  std::vector<TesselTick> ticks;
  // Wider than a trade number, so that the step past 4294967295 does not wrap to 0 and start over.
  std::uint64_t next = fromTrade;
  // Every page but the last brings at least one trade: the loop ends within
  // maxTicks pages whatever the server claims.
  for (std::size_t page = 0; page <= maxTicks && ticks.size() < maxTicks; ++page) {
    // Each page is a request of its own, so the session's time-out applies per page and not to the
    // whole fetch.
    std::size_t wanted = std::min(maxTicks - ticks.size(), zor::tessel::ticksPerPage);
    std::string text = key + std::to_string(next) + ";" + std::to_string(wanted);
    std::optional<TesselBlock> reply = request(zor::tessel::typeTicks, text.c_str());
    if (!reply) return std::nullopt;
    TesselBlock payload = payloadOf(std::move(*reply));
    RequestTickObject decoder(zor::tessel::typeTicks, text.c_str(), venue);
    decoder.setBuffer(payload.data(), payload.size());
    decoder.decodeData();
    TickBlock* block = decoder.tickBlock();
    bool whole = decoder.getError() == 0 && block != nullptr;
    // Filled in just when the block is whole; the later uses of head depend on that test coming
    // first.
    zor::tessel::TickHead head;
    if (whole) {
      head = zor::tessel::readTickHead(reinterpret_cast<const unsigned char*>(block));
      // The page must echo the key asked for, and the cap on its count keeps ticks within
      // maxTicks.
      whole = head.venue == venue && head.securityNumber == securityNumber && head.expiryCode == expiryCode &&
              head.strike == strike && head.count <= wanted;
    }
    for (std::size_t i = 0; whole && i < head.count; ++i) {
      zor::tessel::TickEntry entry = zor::tessel::readTickEntry(tickEntries(block) + i * tickEntrySize);
      // Trade numbers must rise, but gaps are allowed: with next at 10, trades 10 and 12 pass and
      // move next to 13, and an 11 after them fails. The failing tick is still appended, but the
      // whole list is then discarded.
      whole = entry.trade >= next;
      next = static_cast<std::uint64_t>(entry.trade) + 1;
      ticks.push_back(
          TesselTick{entry.trade, static_cast<long>(entry.time), entry.price, entry.size, entry.volume});
    }
    // Freed before the check, so that both ways out release the block; its entries are already
    // copied, and free accepts null.
    std::free(block);
    if (!whole) {
      fail(errorMalformedReply);
      return std::nullopt;
    }
    // An empty page leaves next where it was, so asking again would repeat the same request even
    // if the server claims more.
    if (!head.more || head.count == 0) break;
  }
  return ticks;
}

}  // namespace zor

// applyQuoteFeedMessage: header check, then image by image into the store.
#include "links/quote_feed_message.h"

#include "wire/quote_feed_codec.h"

namespace feed = zor::wire::quotefeed;

QuoteFeedResult applyQuoteFeedMessage(QuoteStore& store, const unsigned char* message, std::size_t length) {
  QuoteFeedResult result;
  feed::Header header;
  if (feed::parseHeader(message, length, &header) != zor::wire::ParseResult::whole) return result;
  std::size_t offset = feed::headerSize;
  PackedKurs packed(static_cast<const Kurs*>(nullptr));
  for (std::size_t i = 0; i < header.count; ++i) {
    std::size_t imageLength = 0;
    if (feed::parseImage(message + offset, length - offset, &packed, &imageLength) !=
        zor::wire::ParseResult::whole)
      return result;  // fewer images than counted, or a cut one: stop here
    if (header.kind == feed::kindSnapshot)
      store.mergeUnlessOlder(*packed.kurs());
    else
      store.merge(*packed.kurs());
    ++result.merged;
    offset += imageLength;
  }
  result.whole = offset == length;
  return result;
}

// applyQuoteFeedMessage: header check, then image by image into the store.
#include "links/quote_feed_message.h"

#include "zor/packedkurs.h"

QuoteFeedResult applyQuoteFeedMessage(QuoteStore& store, const unsigned char* message, std::size_t length) {
  QuoteFeedResult result;
  if (!message || length < quoteFeedHeaderSize) return result;
  const std::uint16_t kind = static_cast<std::uint16_t>(message[0] | message[1] << 8);
  const std::size_t count = static_cast<std::size_t>(message[2] | message[3] << 8);
  if (kind != quoteFeedSnapshot && kind != quoteFeedUpdate) return result;
  std::size_t offset = quoteFeedHeaderSize;
  PackedKurs packed(static_cast<const Kurs*>(nullptr));
  for (std::size_t i = 0; i < count; ++i) {
    if (offset >= length) return result;  // fewer images than counted
    const auto* image = reinterpret_cast<const PackedData*>(message + offset);
    if (!packed.unpack(image, length - offset)) return result;  // a cut image: stop here
    if (kind == quoteFeedSnapshot)
      store.mergeUnlessOlder(*packed.kurs());
    else
      store.merge(*packed.kurs());
    ++result.merged;
    offset += static_cast<std::size_t>(packed.packedLength());
  }
  result.whole = offset == length;
  return result;
}

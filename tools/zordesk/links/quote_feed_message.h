// Merging the quote feed's messages into the store. The message is the feed
// codec's (wire/quote_feed_codec.h): uint16 kind (20 snapshot, 21 update),
// uint16 count, uint32 market time hhmmss, then count packed quote images.
//
// applyQuoteFeedMessage merges every image of one message into the store, in
// order, each read by the codec within the bytes left, so that a count or
// mask claiming more than the message holds never reads past it.
// Plain function; called on the feed's reading thread.
#pragma once

#include <cstddef>

#include "stores/quote_store.h"

struct QuoteFeedResult {
  long merged = 0;     // images merged into the store
  bool whole = false;  // the header and every announced image were whole, nothing left over
};

QuoteFeedResult applyQuoteFeedMessage(QuoteStore& store, const unsigned char* message, std::size_t length);

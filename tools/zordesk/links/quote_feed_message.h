// The quote feed of the market-data server simulator: FANOUT messages of
// packed quotes. Layout (little-endian): uint16 kind (20 snapshot, 21
// update), uint16 count, uint32 market time hhmmss, then count packed quote
// images (PackedData, 30 + 4 × the values present, bytes each).
//
// applyQuoteFeedMessage merges every image of one message into the store, in
// order, reading each with PackedKurs::unpack(image, bytes left), so that a
// count or mask claiming more than the message holds never reads past it.
// Plain function; called on the feed's reading thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stores/quote_store.h"

struct QuoteFeedResult {
  long merged = 0;     // images merged into the store
  bool whole = false;  // the header and every announced image were whole, nothing left over
};

inline constexpr std::uint16_t quoteFeedSnapshot = 20;
inline constexpr std::uint16_t quoteFeedUpdate = 21;
inline constexpr std::size_t quoteFeedHeaderSize = 8;

QuoteFeedResult applyQuoteFeedMessage(QuoteStore& store, const unsigned char* message, std::size_t length);

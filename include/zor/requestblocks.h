/// @file
/// Wire and block layouts of the request objects (zor/requestobjects.h): the
/// 12-byte request header and the decoded blocks a reply becomes.
///
/// A decoded block is one heap block from malloc; the application takes it
/// over and releases it with free. Each block starts with a small head; the
/// records follow directly behind it (kursRecords() and friends point there).
/// All integers are 32-bit little-endian; layouts are packed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zor/records.h"

namespace zor {

#pragma pack(push, 1)

/// Request header: kind 4, four reserved zero bytes, transaction number, request
/// type; the NUL-terminated request text follows. Replies echo it.
struct RequestHeader {
  std::int16_t kind;
  std::uint8_t reserved[4];
  std::int32_t transaction;
  std::int16_t type;
};

/// Quote block: count, the 4-byte word of the reply, then count ExtKurs (168 bytes).
struct KursBlock {
  std::int32_t count;
  std::uint8_t word[4];
};

/// Master-data block: count, the 4-byte word of the reply, then count Stamm (58 bytes).
struct StammBlock {
  std::int32_t count;
  std::uint8_t word[4];
};

/// Headline block: count, then count HeadLine (277 bytes).
struct HeadLineBlock {
  std::int32_t count;
};

/// Page block: count, 4 reserved bytes, then count Page (520 bytes).
struct PageBlock {
  std::int32_t count;
  std::uint8_t reserved[4];
};

/// Tick block: a copy of the tick reply, a 13-byte head and count tick entries
/// of tickEntrySize bytes. The head fields but the count are carried unchanged.
struct TickBlock {
  std::uint8_t field0;
  std::uint16_t field1;
  std::int32_t field3;
  std::uint16_t field7;
  std::uint16_t field9;
  std::uint16_t count;
};

#pragma pack(pop)

constexpr std::size_t tickEntrySize = 24;

static_assert(sizeof(RequestHeader) == 12 && offsetof(RequestHeader, transaction) == 6);
static_assert(offsetof(RequestHeader, type) == 10);
static_assert(sizeof(KursBlock) == 8 && sizeof(StammBlock) == 8 && sizeof(PageBlock) == 8);
static_assert(sizeof(HeadLineBlock) == 4);
static_assert(sizeof(TickBlock) == 13 && offsetof(TickBlock, count) == 11);

/// The records behind a block's head.
inline ExtKurs* kursRecords(KursBlock* block) { return reinterpret_cast<ExtKurs*>(block + 1); }
inline Stamm* stammRecords(StammBlock* block) { return reinterpret_cast<Stamm*>(block + 1); }
inline HeadLine* headLineRecords(HeadLineBlock* block) { return reinterpret_cast<HeadLine*>(block + 1); }
inline Page* pageRecords(PageBlock* block) { return reinterpret_cast<Page*>(block + 1); }
inline unsigned char* tickEntries(TickBlock* block) { return reinterpret_cast<unsigned char*>(block + 1); }

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::HeadLineBlock;
using zor::headLineRecords;
using zor::KursBlock;
using zor::kursRecords;
using zor::PageBlock;
using zor::pageRecords;
using zor::RequestHeader;
using zor::StammBlock;
using zor::stammRecords;
using zor::TickBlock;
using zor::tickEntries;
using zor::tickEntrySize;
#endif

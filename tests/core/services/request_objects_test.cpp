// Request objects: the request message, the reply buffer and the decoders of
// quote, count, tick, master-data and symbol replies, whole and cut short.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "tests/core/services/replies.h"
#include "zor/recordfunctions.h"
#include "zor/requestobjects.h"

namespace {

// The block getters of the request objects hand their block over to the caller, who releases it
// with free, not delete. unique_ptr skips the deleter for a null pointer, so a getter that returns
// no block needs no special case.
template <class Block>
struct FreeBlock {
  void operator()(Block* block) const { std::free(block); }
};
template <class Block>
using BlockPtr = std::unique_ptr<Block, FreeBlock<Block>>;

}  // namespace

// The message is a 12-byte head followed by the text and its NUL, so 23 characters give 23 + 13 =
// 36 bytes. Numbers in the head are stored low byte first: 4 at offset 0, the transaction number
// at 6 and the first constructor argument at 10.
TEST(RequestObject, BuildsTheRequestMessage) {
  RequestKursObject request(6, "00012000100000000000008");
  ASSERT_EQ(request.getError(), 0u);
  ASSERT_EQ(request.size(), 23u + 13u);
  auto* message = static_cast<const unsigned char*>(request.buffer());
  EXPECT_EQ(message[0], 4);
  EXPECT_EQ(message[1], 0);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(message[i], 0) << i;
  // Copied out with memcpy because offset 6 need not be aligned for a 32-bit integer.
  std::int32_t transaction;
  std::memcpy(&transaction, message + 6, 4);
  EXPECT_EQ(transaction, request.transactionNumber());
  EXPECT_EQ(message[10], 6);
  EXPECT_EQ(message[11], 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(message + 12), "00012000100000000000008");
  EXPECT_NE(request.eventSem(), nullptr);
}

// Objects of different classes draw from one counter, and tacOffset() is the number the next
// object will get. Only differences are compared, because earlier tests in the same process may
// already have taken numbers.
TEST(RequestObject, TransactionNumbersFollowEachOther) {
  RequestCountObject first(6, "a");
  RequestOrbiPlotObject second(99, "b");
  EXPECT_EQ(second.transactionNumber(), first.transactionNumber() + 1);
  EXPECT_EQ(RequestObject::tacOffset(), second.transactionNumber() + 1);
}

TEST(RequestObject, TextTooLongForTheBufferIsRefused) {
  // The 13 bytes are the head of 12 and the closing NUL, so this text fills the buffer to the last
  // byte. One character more is refused whole and leaves size 0 instead of a shortened message.
  std::string longest(RequestObject::bufferSize - 13, 'x');
  RequestOrbiPlotObject fits(8, IString(longest));
  EXPECT_EQ(fits.getError(), 0u);
  EXPECT_EQ(fits.size(), RequestObject::bufferSize);
  RequestOrbiPlotObject tooLong(8, IString(longest + "x"));
  EXPECT_EQ(tooLong.getError(), RequestObject::bufferOverflow);
  EXPECT_EQ(tooLong.size(), 0u);
}

TEST(RequestObject, SetBufferCopiesThePayload) {
  RequestCountObject request(6, "x");
  unsigned char payload[] = {0x34, 0x12, 0xFF};
  request.setBuffer(payload, sizeof payload);
  // Changing the source afterwards proves that the request holds its own copy.
  payload[0] = 0;
  ASSERT_EQ(request.size(), 3u);
  EXPECT_EQ(static_cast<const unsigned char*>(request.buffer())[0], 0x34);
  request.decodeData();
  // The bytes 0x34 0x12 are read low byte first as 0x1234. The third byte lies behind the count
  // and is no error: only too few bytes are.
  EXPECT_EQ(request.count(), 0x1234);
  EXPECT_EQ(request.getError(), 0u);
  // A null pointer empties the buffer whatever length is passed, here 5.
  request.setBuffer(nullptr, 5);
  EXPECT_EQ(request.size(), 0u);
  EXPECT_EQ(request.buffer(), nullptr);
}

// The decoder is held against TKR2EK, so the test checks the splitting into records and their
// order, not the conversion itself.
TEST(RequestKursObject, ConvertsEachServerRecord) {
  TKR first = makeTkr(12, 766400, "Volkswagen");
  first.values[kvLast] = 123.45f;
  TKR second = makeTkr(2, 514000, "Deutsche Bank");
  Reply reply = stockList({first, second}, 2);
  RequestKursObject request(6, "x");
  request.setBuffer(reply.data(), reply.size());
  request.decodeData();
  BlockPtr<KursBlock> block(request.kursBlock());
  ASSERT_TRUE(block);
  EXPECT_EQ(request.getError(), 0u);
  // The unary plus passes the count as a temporary int, so the macro's reference parameter is not
  // bound to the field itself.
  ASSERT_EQ(+block->count, 2);
  EXPECT_EQ(std::memcmp(block->word, "\xA1\xB2\xC3\xD4", 4), 0);
  for (int i = 0; i < 2; ++i) {
    ExtKurs expected;
    TKR2EK(i == 0 ? &first : &second, &expected);
    // The comparison covers whole records, so TKR2EK has to set every byte of the uninitialised
    // expected record.
    EXPECT_EQ(std::memcmp(&kursRecords(block.get())[i], &expected, sizeof expected), 0) << i;
  }
}

// A count of 0 is a valid reply: a block is still made, the four bytes after the count are still
// copied, and no error is set.
TEST(RequestKursObject, EmptyReplyGivesCountAndWordOnly) {
  Reply reply = stockList({}, 0);
  RequestKursObject request(6, "x");
  request.setBuffer(reply.data(), reply.size());
  request.decodeData();
  BlockPtr<KursBlock> block(request.kursBlock());
  ASSERT_TRUE(block);
  EXPECT_EQ(+block->count, 0);
  EXPECT_EQ(block->word[3], 0xD4);
  EXPECT_EQ(request.getError(), 0u);
}

TEST(RequestTickObject, CopiesHeadAndEntries) {
  Reply reply;
  // The head takes 1 + 2 + 4 + 2 + 2 + 2 = 13 bytes and ends with the entry count 2. The 48 bytes
  // that follow are two entries of 24 bytes.
  reply.u8(7).u16(0x0102).i32(123456).u16(5).u16(6).u16(2);
  for (int i = 0; i < 48; ++i) reply.u8(static_cast<unsigned>(i));
  RequestTickObject request(6, "x", 12);
  EXPECT_EQ(request.hapl(), 12);
  request.setBuffer(reply.data(), reply.size());
  request.decodeData();
  BlockPtr<TickBlock> block(request.tickBlock());
  ASSERT_TRUE(block);
  EXPECT_EQ(request.getError(), 0u);
  // The block has the same layout as the payload, so head and entries can be compared in one go.
  EXPECT_EQ(std::memcmp(block.get(), reply.data(), reply.size()), 0);
  EXPECT_EQ(+block->count, 2);
  EXPECT_EQ(tickEntries(block.get())[47], 47);
}

TEST(RequestCountHaplObject, ReadsTheCount) {
  Reply reply;
  reply.u16(4711);
  RequestCountHaplObject request(6, "x", 2);
  request.setBuffer(reply.data(), reply.size());
  request.decodeData();
  EXPECT_EQ(request.count(), 4711);
  // This reply carries a count and no quotes, so there is no block to fetch or free.
  EXPECT_EQ(request.kursBlock(), nullptr);
}

// A master-data entry: group, security number, symbol and name at the
// layout's offsets, the rest zero.
Reply& stammEntry(Reply& reply, std::size_t entrySize, std::size_t symbolAt, std::size_t nameAt,
                  unsigned group, std::int32_t number, const char* symbol, const std::string& name) {
  // The zero fill also ends every text that is shorter than its field.
  std::vector<unsigned char> entry(entrySize, 0);
  entry[6] = static_cast<unsigned char>(group);
  entry[7] = static_cast<unsigned char>(group >> 8);
  std::memcpy(&entry[8], &number, 4);
  std::memcpy(&entry[symbolAt], symbol, std::strlen(symbol));
  // The name is cut at the end of the entry. With an entry of 62 bytes and the name at 21 there is
  // room for 41 characters, and a name of that length leaves no NUL.
  std::memcpy(&entry[nameAt], name.data(), std::min(name.size(), entrySize - nameAt));
  return reply.raw(entry.data(), entry.size());
}

// Entries start at offset 6, after the 2-byte count and four more bytes. Group 300 needs both of
// its bytes (0x012C), so a decoder that reads only the low one would give 44.
TEST(RequestStammObject, DecodesEntriesOf62Bytes) {
  Reply reply;
  reply.u16(2).i32(0x01020304);
  stammEntry(reply, 62, 12, 21, 300, 766400, "VOW", "Volkswagen");
  stammEntry(reply, 62, 12, 21, 7, 514000, "DBK", std::string(41, 'N'));  // no NUL in the entry
  RequestStammObject request(6, "x");
  request.setBuffer(reply.data(), reply.size());
  request.decodeData();
  BlockPtr<StammBlock> block(request.stammBlock());
  ASSERT_TRUE(block);
  EXPECT_EQ(request.getError(), 0u);
  ASSERT_EQ(+block->count, 2);
  Stamm first = stammRecords(block.get())[0];
  EXPECT_EQ(+first.stammId, 300);
  EXPECT_EQ(+first.securityNumber, 766400);
  EXPECT_STREQ(first.symbol, "VOW");
  EXPECT_STREQ(first.name, "Volkswagen");
  Stamm second = stammRecords(block.get())[1];
  // The decoded name keeps 40 of the 41 characters, so that a NUL always ends it.
  EXPECT_EQ(std::string(second.name), std::string(40, 'N'));
}

// Here the entries follow the count directly, and symbol and name lie two bytes later than in the
// 62-byte layout, at 14 and 23.
TEST(RequestSymbolObject, DecodesEntriesOf64BytesFromOffset2) {
  Reply reply;
  reply.u16(1);
  stammEntry(reply, 64, 14, 23, 65535, 123456, "SIE", "Siemens");
  RequestSymbolObject request(6, "x");
  request.setBuffer(reply.data(), reply.size());
  request.decodeData();
  BlockPtr<StammBlock> block(request.stammBlock());
  ASSERT_TRUE(block);
  EXPECT_EQ(request.getError(), 0u);
  ASSERT_EQ(+block->count, 1);
  Stamm stamm = stammRecords(block.get())[0];
  EXPECT_EQ(+stamm.stammId, 65535);  // widened without sign
  EXPECT_EQ(+stamm.securityNumber, 123456);
  EXPECT_STREQ(stamm.symbol, "SIE");
  EXPECT_STREQ(stamm.name, "Siemens");
}

// Replies shorter than their counts claim: error 13, the whole entries only.
struct ShortReplyCase {
  // Shown through SCOPED_TRACE, so a failure in the shared loop names its case.
  const char* name;
  std::function<Reply()> reply;
  std::function<long(RequestObject&)> decodedCount;  // after decodeData; frees the block
  // Makes the request class that fits the reply. It must match the class decodedCount casts to, as
  // most of those casts are unchecked.
  std::function<std::unique_ptr<RequestObject>()> make;
  long expectedCount;
};

TEST(RequestObjectDecoders, ShortRepliesDecodeOnlyWholeEntries) {
  // A missing block gives -1 and not 0, so a case that expects 0 also demands that a block was
  // made. The count is copied out before the block is freed on return.
  auto kursCount = [](RequestObject& r) {
    BlockPtr<KursBlock> block(static_cast<RequestKursObject&>(r).kursBlock());
    return block ? long{block->count} : -1L;
  };
  auto stammCount = [](RequestObject& r) {
    // Both classes offer stammBlock(), but the request arrives as a RequestObject, so the dynamic
    // type decides which cast is valid.
    StammBlock* raw = dynamic_cast<RequestStammObject*>(&r)
                          ? static_cast<RequestStammObject&>(r).stammBlock()
                          : static_cast<RequestSymbolObject&>(r).stammBlock();
    BlockPtr<StammBlock> block(raw);
    return block ? long{block->count} : -1L;
  };
  auto tickCount = [](RequestObject& r) {
    BlockPtr<TickBlock> block(static_cast<RequestTickObject&>(r).tickBlock());
    return block ? long{block->count} : -1L;
  };
  auto countOf = [](RequestObject& r) { return static_cast<RequestCountObject&>(r).count(); };
  TKR tkr = makeTkr(2, 1, "A");
  // Expected counts follow from the bytes present. Quotes have a head of 6 and records of 150
  // bytes, so 6 + 150 + 149 leaves one whole record. Master data with 62 * 2 + 61 bytes behind the
  // head holds two entries, symbols with 64 + 10 hold one, and ticks with 24 * 2 + 23 hold two. A
  // reply cut within its head gives 0.
  const ShortReplyCase cases[] = {
      {"quotes, second record cut",
       [&] {
         // cutTo returns a reference into a temporary, but the lambda's deduced return type is
         // Reply, so the payload is copied before the temporary ends.
         return stockList({tkr, tkr}, 2).cutTo(6 + 150 + 149);
       },
       kursCount, [] { return std::make_unique<RequestKursObject>(6, "x"); }, 1},
      {"quotes, count claims 65535", [&] { return stockList({tkr}, 65535); }, kursCount,
       [] { return std::make_unique<RequestKursObject>(6, "x"); }, 1},
      {"quotes, no word", [] { return Reply().u16(0).u8(1); }, kursCount,
       [] { return std::make_unique<RequestKursObject>(6, "x"); }, 0},
      {"quotes, empty payload", [] { return Reply(); }, kursCount,
       [] { return std::make_unique<RequestKursObject>(6, "x"); }, 0},
      {"master data, entry cut", [] { return Reply().u16(3).i32(0).zeros(62 * 2 + 61); }, stammCount,
       [] { return std::make_unique<RequestStammObject>(6, "x"); }, 2},
      {"symbols, entry cut", [] { return Reply().u16(2).zeros(64 + 10); }, stammCount,
       [] { return std::make_unique<RequestSymbolObject>(6, "x"); }, 1},
      {"ticks, head cut", [] { return Reply().u8(1).u16(2); }, tickCount,
       [] { return std::make_unique<RequestTickObject>(6, "x", 2); }, 0},
      {"ticks, entry cut", [] { return Reply().u8(0).u16(0).i32(0).u16(0).u16(0).u16(3).zeros(24 * 2 + 23); },
       tickCount, [] { return std::make_unique<RequestTickObject>(6, "x", 2); }, 2},
      {"count, one byte", [] { return Reply().u8(5); }, countOf,
       [] { return std::make_unique<RequestCountObject>(6, "x"); }, 0},
  };
  for (const ShortReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<RequestObject> request = c.make();
    Reply reply = c.reply();
    request->setBuffer(reply.data(), reply.size());
    request->decodeData();
    // The error is expected in every case, also where whole entries were decoded, so a caller can
    // get a usable block and an error together.
    EXPECT_EQ(request->getError(), RequestObject::invalidData);
    EXPECT_EQ(c.decodedCount(*request), c.expectedCount);
  }
}

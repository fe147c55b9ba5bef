// The block-record codec: a record's bytes, the outcomes of a parse, and a
// stream read back record by record whatever the reads cut it into.
#include "wire/block_record_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace records = zor::wire::blockrecord;
using zor::wire::ParseResult;

namespace {

// The bytes count up from the seed and wrap at 256, so a block that is shifted by even one byte
// compares unequal. Seed 0x10 gives 0x10, 0x11, 0x12 and so on.
std::vector<unsigned char> block(unsigned char seed) {
  std::vector<unsigned char> bytes(records::blockSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(seed + i);
  return bytes;
}

// encode is given only a pointer to write to, so the buffer has its full record size beforehand.
std::vector<unsigned char> record(std::uint16_t channel, unsigned char seed) {
  std::vector<unsigned char> bytes(records::recordSize);
  records::encode(channel, block(seed).data(), bytes.data());
  return bytes;
}

}  // namespace

TEST(BlockRecordCodecTest, RecordIsChannelLittleEndianThenBlock) {
  // The two bytes of 0x012E differ, so a swapped order would show: 0x2E comes first, then 0x01.
  const auto bytes = record(0x012E, 0x10);
  EXPECT_EQ(bytes[0], 0x2E);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 2, bytes.end()), block(0x10));
}

TEST(BlockRecordCodecTest, ParseOutcomes) {
  struct Case {
    std::string name;
    std::size_t size;
    ParseResult expected;
  };
  // The second record has another channel and another seed, so a parse that read from the wrong
  // place would be noticed.
  std::vector<unsigned char> two = record(46, 1);
  const auto second = record(0, 2);
  two.insert(two.end(), second.begin(), second.end());
  const std::vector<Case> cases = {
      {"nothing", 0, ParseResult::needMore},
      {"the channel only", 2, ParseResult::needMore},
      {"one byte short", records::recordSize - 1, ParseResult::needMore},
      {"one record", records::recordSize, ParseResult::whole},
      {"a record and a part", records::recordSize + 5, ParseResult::whole},
  };
  for (const Case& c : cases) {
    records::Record out;
    EXPECT_EQ(records::parse(two.data(), c.size, &out), c.expected) << c.name;
    // Bytes beyond the first record do not disturb it: the result is still channel 46 and the
    // block made from seed 1.
    if (c.expected == ParseResult::whole) {
      EXPECT_EQ(out.channel, 46) << c.name;
      EXPECT_EQ(std::vector<unsigned char>(out.block, out.block + records::blockSize), block(1)) << c.name;
    }
  }
  records::Record out;
  // A null pointer counts as no data, whatever size is passed with it.
  EXPECT_EQ(records::parse(nullptr, records::recordSize, &out), ParseResult::needMore);
}

TEST(BlockRecordCodecTest, StreamCutAnywhereGivesEveryRecordOnce) {
  std::vector<unsigned char> stream;
  for (unsigned char i = 0; i < 5; ++i) {
    // Channel i carries a block that starts with i * 40, that is 0, 40, 80, 120 and 160, so each
    // block can be matched to its channel.
    const auto one = record(i, static_cast<unsigned char>(i * 40));
    stream.insert(stream.end(), one.begin(), one.end());
  }
  for (std::size_t readSize : {1u, 7u, 34u, 35u, 36u, 100u}) {
    // Each read size gets a new reader, so no bytes kept from the previous round can help or harm.
    records::RecordStream reader;
    std::vector<std::uint16_t> channels;
    std::size_t counted = 0;
    for (std::size_t at = 0; at < stream.size(); at += readSize) {
      // feed calls back once for each record it completes and returns how many there were; min
      // shortens the last read to what is left of the stream.
      counted +=
          reader.feed(stream.data() + at, std::min(readSize, stream.size() - at), [&](records::Record& out) {
            EXPECT_EQ(out.block[0], static_cast<unsigned char>(out.channel * 40)) << readSize;
            channels.push_back(out.channel);
          });
      // Complete records are handed out within the same call, so what is kept back is always less
      // than one record.
      EXPECT_LT(reader.pending(), records::recordSize) << readSize;
    }
    EXPECT_EQ(channels, (std::vector<std::uint16_t>{0, 1, 2, 3, 4})) << readSize;
    EXPECT_EQ(counted, 5u) << readSize;
    // The stream ends on a record boundary, so nothing may remain.
    EXPECT_EQ(reader.pending(), 0u) << readSize;
  }
}

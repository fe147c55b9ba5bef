// Tests of the frame codec: the little-endian header, parsing (whole, need more, broken), sequences.
#include <gtest/gtest.h>

#include <vector>

#include "zor/connframe.h"

using namespace zor::frame;

namespace {
// framed(5, 4) gives 8 bytes where a whole frame needs 9. The vector is sized first because
// encodeHeader writes into its first four bytes.
std::vector<unsigned char> framed(std::uint32_t announced, std::size_t bodyBytes) {
  std::vector<unsigned char> bytes(headerSize + bodyBytes, 0x5a);
  encodeHeader(announced, bytes.data());
  return bytes;
}
}  // namespace

TEST(FrameCodec, HeaderIsLittleEndian) {
  unsigned char header[headerSize];
  encodeHeader(0x01020304u, header);
  EXPECT_EQ(header[0], 0x04);
  EXPECT_EQ(header[3], 0x01);
  EXPECT_EQ(decodeLength(header), 0x01020304u);
}

TEST(FrameCodec, ParseTellsWholeNeedMoreAndBroken) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    Result expected;
    std::size_t frameSize;
  };
  // The last number is the frame size with the header, so 5 bytes of body give 9. It is 0 where no
  // whole frame is expected and is then not compared. A length over the limit is broken at once,
  // even with no body present, whereas the limit itself just waits for more.
  std::vector<Case> cases = {
      {"nothing", {}, Result::needMore, 0},
      {"part of a header", {5, 0, 0}, Result::needMore, 0},
      {"body one short", framed(5, 4), Result::needMore, 0},
      {"empty message", framed(0, 0), Result::whole, 4},
      {"exact message", framed(5, 5), Result::whole, 9},
      {"message and more", framed(5, 9), Result::whole, 9},
      {"limit, body to come", framed(maxMessageLength, 10), Result::needMore, 0},
      {"one over the limit", framed(maxMessageLength + 1, 0), Result::broken, 0},
      {"all ones", framed(0xffffffffu, 100), Result::broken, 0},
  };
  for (const Case& c : cases) {
    Message message;
    Result result = parse(c.bytes.data(), c.bytes.size(), &message);
    EXPECT_EQ(result, c.expected) << c.what;
    if (result == Result::whole) {
      EXPECT_EQ(message.frameSize, c.frameSize) << c.what;
      EXPECT_EQ(message.data, c.bytes.data() + headerSize) << c.what;
    }
  }
}

TEST(FrameCodec, CountWholeMessagesAcceptsOnlyExactSequences) {
  // The frames take 7, 4 and 11 bytes, 22 in all.
  std::vector<unsigned char> block;
  for (std::uint32_t length : {3u, 0u, 7u}) {
    auto one = framed(length, length);
    block.insert(block.end(), one.begin(), one.end());
  }
  EXPECT_EQ(countWholeMessages(block.data(), block.size()), 3);
  // An empty block holds zero messages and is no error.
  EXPECT_EQ(countWholeMessages(block.data(), 0), 0);
  EXPECT_EQ(countWholeMessages(block.data(), block.size() - 1), -1);  // last body cut
  // 22 - 9 = 13 bytes remain: the first two frames and two bytes of the third header.
  EXPECT_EQ(countWholeMessages(block.data(), block.size() - 9), -1);  // header of the last only
  auto broken = framed(maxMessageLength + 1, 4);
  EXPECT_EQ(countWholeMessages(broken.data(), broken.size()), -1);
}

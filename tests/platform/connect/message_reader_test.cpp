// MessageReader over a scripted in-memory transport: the continuation rule,
// malformed input and the sizes asked of the transport.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/connect/message_reader.h"
#include "zor/connframe.h"

using zor::connect_detail::MessageReader;

namespace {

// The bytes the fake peer sends; each read takes what is left of the current
// piece (as a socket gives what has arrived), and the end means "peer closed".
struct Script {
  std::vector<std::string> pieces;
  // Index of the piece being sent; once it equals the number of pieces, the peer counts as closed.
  std::size_t piece = 0;
  std::size_t offset = 0;
  // The longest read asked for since the last reset.
  unsigned largestAsk = 0;
  int stops = 0;
} script;

// Stands in for a socket read. The end of the script is reported as success with 0 bytes, which
// the reader has to recognise as a closed link.
unsigned long fakeRead(int, void* buffer, unsigned length, unsigned* got) {
  script.largestAsk = std::max(script.largestAsk, length);
  *got = 0;
  if (script.piece == script.pieces.size()) return 0;
  const std::string& current = script.pieces[script.piece];
  // A read never crosses into the next piece, so the way a test cuts its pieces decides how the
  // data arrives.
  unsigned n = static_cast<unsigned>(std::min<std::size_t>(length, current.size() - script.offset));
  std::memcpy(buffer, current.data() + script.offset, n);
  script.offset += n;
  // Moving on as soon as a piece is used up keeps the offset inside the current piece; otherwise
  // the next read would return 0 bytes and look like a close.
  if (script.offset == current.size()) {
    ++script.piece;
    script.offset = 0;
  }
  *got = n;
  return 0;
}
unsigned long fakeStop(int) {
  ++script.stops;
  return 0;
}
// Only the read and stop functions are filled in, so the reader must manage with these two.
const ConnTransport fake{'T', "fake", nullptr, fakeRead, nullptr, nullptr, nullptr, fakeStop};

std::string frame(const std::string& body) {
  std::string out(zor::frame::headerSize, '\0');
  zor::frame::encodeHeader(static_cast<std::uint32_t>(body.size()),
                           reinterpret_cast<unsigned char*>(out.data()));
  return out + body;
}

class MessageReaderTest : public ::testing::Test {
 protected:
  // The script is shared by all tests, so what one leaves behind must not reach the next.
  void SetUp() override { script = Script{}; }
  MessageReader reader{&fake, 3};
};

}  // namespace

TEST_F(MessageReaderTest, LongMessageComesInPartsAndNeverMixesWithTheNext) {
  std::string first(100, 'a');
  // Changing letters expose a repeated or shifted part: the second one starts at index 30 with
  // 'e', since 30 % 26 = 4.
  for (int i = 0; i < 100; ++i) first[i] = static_cast<char>('a' + i % 26);
  // One piece holds both frames, so a single transport read may bring in the start of the second
  // along with the first.
  script.pieces = {frame(first) + frame("next")};
  char buffer[30];
  unsigned long got = 0;
  std::string assembled;
  // Three full buffers take 90 of the 100 bytes and leave 10 for the read that ends with connOk.
  for (int part = 0; part < 3; ++part) {
    ASSERT_EQ(reader.read(buffer, sizeof buffer, &got), connErrorMoreData);
    ASSERT_EQ(got, 30u);
    assembled.append(buffer, got);
  }
  ASSERT_EQ(reader.read(buffer, sizeof buffer, &got), connOk);
  EXPECT_EQ(got, 10u);  // the rest of the first only, not the start of "next"
  assembled.append(buffer, got);
  EXPECT_EQ(assembled, first);
  ASSERT_EQ(reader.read(buffer, sizeof buffer, &got), connOk);
  EXPECT_EQ(std::string(buffer, got), "next");
}

TEST_F(MessageReaderTest, EmptyAndByteByByteMessages) {
  std::string bytes = frame("") + frame("xyz");
  for (char c : bytes) script.pieces.emplace_back(1, c);  // arrives one byte at a time
  char buffer[8];
  // A value no read here would give, so the 0 checked below must have been written by the call.
  unsigned long got = 99;
  ASSERT_EQ(reader.read(buffer, sizeof buffer, &got), connOk);
  // An empty message is a success with no bytes, unlike the closed link at the end of this test.
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(reader.read(buffer, sizeof buffer, &got), connOk);
  EXPECT_EQ(std::string(buffer, got), "xyz");
  EXPECT_EQ(reader.read(buffer, sizeof buffer, &got), connErrorLinkClosed);
}

TEST_F(MessageReaderTest, LongBodyGoesStraightToTheCallerInChunksOfTheMessageOnly) {
  std::string body(100000, 'b');
  // A different last byte shows a lost or misplaced end.
  body.back() = 'e';
  script.pieces = {frame(body) + frame("after")};
  // There is room for both messages, so only the announced length can keep the second out of the
  // first read.
  std::vector<char> buffer(200000);
  unsigned long got = 0;
  ASSERT_EQ(reader.read(buffer.data(), buffer.size(), &got), connOk);
  ASSERT_EQ(got, body.size());
  EXPECT_EQ(std::string(buffer.data(), got), body);
  ASSERT_EQ(reader.read(buffer.data(), buffer.size(), &got), connOk);
  EXPECT_EQ(std::string(buffer.data(), got), "after");
}

TEST_F(MessageReaderTest, MalformedInputFailsAndStaysFailed) {
  struct Case {
    const char* what;
    std::string bytes;
    unsigned long expected;
    int stops;
  };
  std::string tooLong(4, '\0');
  zor::frame::encodeHeader(zor::frame::maxMessageLength + 1,
                           reinterpret_cast<unsigned char*>(tooLong.data()));
  std::vector<Case> cases = {
      {"length over the limit", tooLong + "data", connErrorBadMessage, 1},
      {"closed inside the header", std::string("\x05\x00", 2), connErrorLinkClosed, 0},
      {"closed inside the body", frame("hello").substr(0, 7), connErrorLinkClosed, 0},
  };
  for (const Case& c : cases) {
    script = Script{};
    script.pieces = {c.bytes};
    MessageReader fresh(&fake, 3);
    char buffer[64];
    unsigned long got = 99;
    EXPECT_EQ(fresh.read(buffer, sizeof buffer, &got), c.expected) << c.what;
    EXPECT_EQ(got, 0u) << c.what;
    EXPECT_EQ(fresh.read(buffer, sizeof buffer, &got), c.expected) << c.what;
    EXPECT_TRUE(fresh.failed()) << c.what;
    EXPECT_EQ(script.stops, c.stops) << c.what;
  }
  EXPECT_LE(script.largestAsk, MessageReader::chunkSize);
}

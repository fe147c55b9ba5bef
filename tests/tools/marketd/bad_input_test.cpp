// marketd answers malformed and unknown requests without crashing: too short
// to hold a header → no answer; readable header → the header with an empty
// payload; oversized messages ignored; clients that leave mid-request and
// broken frames do not hurt the server or other clients.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "marketd_link.h"
#include "tests/support/loopback_client.h"
#include "zor/tesselprotocol.h"

using namespace marketd_test;

namespace {

class MarketdBadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running());
    ASSERT_TRUE(session.open(server));
  }
  // The server still answers a proper request with transaction 999.
  void expectStillAnswering() {
    std::optional<Bytes> reply = session.ask(999, 6, "000020001000001@@@@@@@@@@2");
    ASSERT_TRUE(reply);
    zor::tessel::Header header;
    ASSERT_TRUE(zor::tessel::readHeader(reply->data(), reply->size(), &header));
    EXPECT_EQ(header.transaction, 999u);
    EXPECT_TRUE(server.alive());
  }
  MarketdProcess server{frozen()};
  Session session;
};

}  // namespace

TEST_F(MarketdBadInput, AMessageTooShortForAHeaderGetsNoAnswer) {
  ASSERT_EQ(session.request.send(Bytes{4, 0, 0, 0, 0}), 0u);
  ASSERT_EQ(session.request.send(Bytes{}), 0u);
  expectStillAnswering();  // the first message on the data link is the answer to 999
}

TEST_F(MarketdBadInput, UnknownAndMalformedRequestsGetAnEmptyPayload) {
  struct Case {
    std::int16_t type;
    std::string text;
  };
  const Case cases[] = {
      {77, "anything"},
      {6, ""},
      {6, "short"},
      {6, "0000A0001000001@@@@@@@@@@2"},  // venue not a number
      {6, "000020001000001@@@@@@@@@@9"},  // neither count nor list
      {6, "00002000X000001@@@@@@@@@@8"},  // count not a number
      {8, "0;36;31.02.26;2000;1;5;@;"},   // no such date
      {8, "X;36;01.02.26;2000;1;5;@;"},   // neither headlines nor page
      {8, "0;36;01.02.26;abc;1;5;@;"},
      {8, "0;36"},
      {39, "nonsense"},
      {39, "28,12x;2,500000"},
  };
  std::uint32_t transaction = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<Bytes> reply = session.ask(++transaction, c.type, c.text);
    ASSERT_TRUE(reply);
    zor::tessel::Header header;
    ASSERT_TRUE(zor::tessel::readHeader(reply->data(), reply->size(), &header));
    EXPECT_EQ(header.transaction, transaction);
    EXPECT_EQ(header.type, c.type);
    EXPECT_EQ(reply->size(), zor::tessel::headerSize);
  }
  Bytes wrongKind = requestMessage(++transaction, 6, "000020001000001@@@@@@@@@@2");
  wrongKind[0] = 5;
  ASSERT_EQ(session.request.send(wrongKind), 0u);
  std::optional<Bytes> reply = session.data.receive();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->size(), zor::tessel::headerSize);
  Bytes noTerminator = requestMessage(++transaction, 6, "000020001000001@@@@@@@@@@2");
  noTerminator.pop_back();  // the text without its NUL is read to the end of the message
  ASSERT_EQ(session.request.send(noTerminator), 0u);
  reply = session.data.receive();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->size(), zor::tessel::headerSize + 2);
  expectStillAnswering();
}

TEST_F(MarketdBadInput, AnOversizedMessageIsIgnored) {
  Bytes huge = requestMessage(5, 6, std::string(3 * 1024 * 1024, '0'));
  ASSERT_EQ(session.request.send(huge), 0u);
  expectStillAnswering();
}

TEST_F(MarketdBadInput, ClientsLeavingMidRequestDoNotHurtTheServer) {
  for (int i = 0; i < 20; ++i) {
    Session leaving;
    ASSERT_TRUE(leaving.open(server));
    ASSERT_EQ(leaving.request.send(requestMessage(1, 6, "0000299990000000000000000008")), 0u);
    if (i % 2 == 0) leaving.data.close();  // the data link goes first, or both together
    leaving.request.close();
  }
  expectStillAnswering();
}

TEST_F(MarketdBadInput, ABrokenFrameClosesOnlyThatLink) {
  const int sock = zor_test::connectLoopback(server.controlPort());
  ASSERT_GE(sock, 0);
  const unsigned char garbage[] = {0xff, 0xff, 0xff, 0xff, 'Q', 'U', 'E', 'R', 'Y'};
  ASSERT_EQ(::send(sock, garbage, sizeof garbage, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof garbage));
  char byte;
  EXPECT_LE(::recv(sock, &byte, 1, 0), 0);  // the server closes the link
  ::close(sock);

  RawLink control;
  ASSERT_EQ(control.open(server.controlPort()), 0u);
  EXPECT_EQ(control.query("\x01\x02garbage"), "");  // an unknown query: the empty text
  expectStillAnswering();
}

// Connection over a real loopback TCP link: the transport module is found and
// loaded by file name (this program links only the connection library), and
// the peer is a plain socket speaking the framing byte by byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/loopback_peer.h"
#include "zor/connect.h"
#include "zor/connframe.h"

namespace {

using zor_test::LoopbackPeer;

// The announced length is separate from the body, so a test can announce more than it sends.
std::string frame(std::uint32_t announced, const std::string& body) {
  std::string out(4, '\0');
  zor::frame::encodeHeader(announced, reinterpret_cast<unsigned char*>(out.data()));
  return out + body;
}

}  // namespace

TEST(Connection, TransportIsChosenByAddress) {
  EXPECT_EQ(connTransportCode("\\PIPE\\TESSEL"), 'P');
  EXPECT_EQ(connTransportCode("\\pipe\\tessel"), 'P');
  // Without the second backslash the text is no pipe address and falls to TCP, as does anything
  // else.
  EXPECT_EQ(connTransportCode("\\PIPE"), 'T');
  EXPECT_EQ(connTransportCode("localhost:1118"), 'T');
  unsigned long rc = 0;
  const ConnTransport* pipe = connTransport('P', &rc);
  ASSERT_NE(pipe, nullptr);
  EXPECT_STREQ(pipe->libraryName, "libzorpipelink.so.1");
  EXPECT_EQ(connTransport('X', &rc), nullptr);
  EXPECT_EQ(rc, connErrorInvalidParameter);
}

TEST(Connection, MessagesBothWaysAndTheContinuationRule) {
  LoopbackPeer peer;
  Connection link;
  ASSERT_EQ(connOpen(link, peer.address().c_str()), connOk);
  peer.accept();

  unsigned long written = 0;
  // The 21 characters and their closing NUL make 22. The peer receives 26, as the 4 header bytes
  // go over the wire but are not counted in written.
  ASSERT_EQ(connWriteMsg(link, "QUERY CLIENTDATA_PORT", 22, &written), connOk);
  EXPECT_EQ(written, 22u);
  EXPECT_EQ(peer.receive(26), frame(22, std::string("QUERY CLIENTDATA_PORT\0", 22)));

  std::string reply(100000, 'r');
  // Marks the first byte of the second read: a buffer of 64000 splits the 100000 bytes into 64000
  // and 36000.
  reply[64000] = 'X';
  // Both frames go out in one send, so the reader must stop at the end of the first message and
  // leave "ok" for the next call.
  peer.send(frame(100000, reply) + frame(2, "ok"));
  std::vector<char> buffer(64000);
  unsigned long got = 0;
  ASSERT_EQ(connReadMsg(link, buffer.data(), buffer.size(), &got), connErrorMoreData);
  EXPECT_EQ(got, 64000u);
  ASSERT_EQ(connReadMsg(link, buffer.data(), buffer.size(), &got), connOk);
  ASSERT_EQ(got, 36000u);
  EXPECT_EQ(buffer[0], 'X');
  ASSERT_EQ(connReadMsg(link, buffer.data(), buffer.size(), &got), connOk);
  EXPECT_EQ(std::string(buffer.data(), got), "ok");
}

TEST(Connection, OversizedAnnouncementClosesTheLink) {
  LoopbackPeer peer;
  Connection link;
  ASSERT_EQ(connOpen(link, peer.address().c_str()), connOk);
  peer.accept();
  // One byte over the limit. The length alone condemns the message, however few bytes follow it.
  peer.send(frame(zor::frame::maxMessageLength + 1, "junk"));
  char buffer[16];
  unsigned long got = 0;
  EXPECT_EQ(connReadMsg(link, buffer, sizeof buffer, &got), connErrorBadMessage);
  EXPECT_EQ(peer.receive(1), "");  // the peer sees the link end
  // The first error sticks: a later read reports the bad message again, not merely a closed link.
  EXPECT_EQ(connReadMsg(link, buffer, sizeof buffer, &got), connErrorBadMessage);
}

TEST(Connection, PeerClosingInsideAMessageIsAnError) {
  LoopbackPeer peer;
  Connection link;
  ASSERT_EQ(connOpen(link, peer.address().c_str()), connOk);
  peer.accept();
  // Ten bytes are announced and four sent. The read must report the closed link and hand out none
  // of the four.
  peer.send(frame(10, "half"));
  peer.close();
  char buffer[16];
  unsigned long got = 0;
  EXPECT_EQ(connReadMsg(link, buffer, sizeof buffer, &got), connErrorLinkClosed);
  EXPECT_EQ(got, 0u);
}

TEST(Connection, FailuresOfOpenWriteAndRead) {
  Connection link;
  char buffer[4];
  unsigned long got = 0;
  // The connection has not been opened yet, so both calls must fail before any transport is
  // involved.
  EXPECT_EQ(connReadMsg(link, buffer, sizeof buffer, &got), connErrorInvalidHandle);
  EXPECT_EQ(connWriteMsg(link, "x", 1, &got), connErrorInvalidHandle);
  EXPECT_EQ(connOpen(link, "no-port-here"), connErrorInvalidParameter);
  int freePort = 0;
  {
    // The peer lives just long enough to learn a port number; once it is destroyed nobody listens
    // there and the connect is refused.
    LoopbackPeer gone;
    freePort = gone.port();
  }
  std::string refused = "127.0.0.1:" + std::to_string(freePort);
  EXPECT_EQ(connOpen(link, refused.c_str()), static_cast<unsigned long>(ECONNREFUSED));
  EXPECT_FALSE(link.isOpen());

  LoopbackPeer peer;
  // The same object that failed to open twice is used again, so a failed open must leave it fit
  // for another try.
  ASSERT_EQ(connOpen(link, peer.address().c_str()), connOk);
  std::vector<char> tooLong(zor::frame::maxMessageLength + 1);
  // The writer keeps to the same limit as the reader, so it can't send a message that would make
  // the other side drop the link.
  EXPECT_EQ(connWriteMsg(link, tooLong.data(), tooLong.size(), &got), connErrorInvalidParameter);
  connClose(link);
  EXPECT_FALSE(link.isOpen());
  connClose(link);  // harmless twice
}

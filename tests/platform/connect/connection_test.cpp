// Connection over a real loopback TCP link: the transport module is found and
// loaded by file name (this program links only the connection library), and
// the peer is a plain socket speaking the framing byte by byte.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "zor/connect.h"
#include "zor/connframe.h"

namespace {

class RawPeer {
public:
  RawPeer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 4);
    socklen_t size = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
  }
  ~RawPeer() {
    if (m_peer >= 0) ::close(m_peer);
    ::close(m_listener);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
  int port() const { return m_port; }
  void accept() { m_peer = ::accept(m_listener, nullptr, nullptr); }
  void send(const std::string& bytes) { ASSERT_EQ(::send(m_peer, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
  std::string receive(std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::recv(m_peer, bytes.data() + done, size - done, 0);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
  }
  void closePeer() {
    ::close(m_peer);
    m_peer = -1;
  }

private:
  int m_listener = -1;
  int m_peer = -1;
  int m_port = 0;
};

std::string frame(std::uint32_t announced, const std::string& body) {
  std::string out(4, '\0');
  zor::frame::encodeHeader(announced, reinterpret_cast<unsigned char*>(out.data()));
  return out + body;
}

}  // namespace

TEST(Connection, TransportIsChosenByAddress) {
  EXPECT_EQ(connTransportCode("\\PIPE\\TESSEL"), 'P');
  EXPECT_EQ(connTransportCode("\\pipe\\tessel"), 'P');
  EXPECT_EQ(connTransportCode("\\PIPE"), 'T');
  EXPECT_EQ(connTransportCode("localhost:1118"), 'T');
  unsigned long rc = 0;
  const ConnTransport* pipe = connTransport('P', &rc);
  ASSERT_NE(pipe, nullptr);
  EXPECT_STREQ(pipe->libraryName, "libpipelink.so.1");
  EXPECT_EQ(connTransport('X', &rc), nullptr);
  EXPECT_EQ(rc, connErrorInvalidParameter);
}

TEST(Connection, MessagesBothWaysAndTheContinuationRule) {
  RawPeer peer;
  Connection link;
  ASSERT_EQ(connOpen(link, peer.address().c_str()), connOk);
  peer.accept();

  unsigned long written = 0;
  ASSERT_EQ(connWriteMsg(link, "QUERY CLIENTDATA_PORT", 22, &written), connOk);
  EXPECT_EQ(written, 22u);
  EXPECT_EQ(peer.receive(26), frame(22, std::string("QUERY CLIENTDATA_PORT\0", 22)));

  std::string reply(100000, 'r');
  reply[64000] = 'X';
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
  RawPeer peer;
  Connection link;
  ASSERT_EQ(connOpen(link, peer.address().c_str()), connOk);
  peer.accept();
  peer.send(frame(zor::frame::maxMessageLength + 1, "junk"));
  char buffer[16];
  unsigned long got = 0;
  EXPECT_EQ(connReadMsg(link, buffer, sizeof buffer, &got), connErrorBadMessage);
  EXPECT_EQ(peer.receive(1), "");  // the peer sees the link end
  EXPECT_EQ(connReadMsg(link, buffer, sizeof buffer, &got), connErrorBadMessage);
}

TEST(Connection, PeerClosingInsideAMessageIsAnError) {
  RawPeer peer;
  Connection link;
  ASSERT_EQ(connOpen(link, peer.address().c_str()), connOk);
  peer.accept();
  peer.send(frame(10, "half"));
  peer.closePeer();
  char buffer[16];
  unsigned long got = 0;
  EXPECT_EQ(connReadMsg(link, buffer, sizeof buffer, &got), connErrorLinkClosed);
  EXPECT_EQ(got, 0u);
}

TEST(Connection, FailuresOfOpenWriteAndRead) {
  Connection link;
  char buffer[4];
  unsigned long got = 0;
  EXPECT_EQ(connReadMsg(link, buffer, sizeof buffer, &got), connErrorInvalidHandle);
  EXPECT_EQ(connWriteMsg(link, "x", 1, &got), connErrorInvalidHandle);
  EXPECT_EQ(connOpen(link, "no-port-here"), connErrorInvalidParameter);
  int freePort = 0;
  {
    RawPeer gone;
    freePort = gone.port();
  }
  std::string refused = "127.0.0.1:" + std::to_string(freePort);
  EXPECT_EQ(connOpen(link, refused.c_str()), static_cast<unsigned long>(ECONNREFUSED));
  EXPECT_FALSE(link.isOpen());

  RawPeer peer;
  ASSERT_EQ(connOpen(link, peer.address().c_str()), connOk);
  std::vector<char> tooLong(zor::frame::maxMessageLength + 1);
  EXPECT_EQ(connWriteMsg(link, tooLong.data(), tooLong.size(), &got), connErrorInvalidParameter);
  connClose(link);
  EXPECT_FALSE(link.isOpen());
  connClose(link);  // harmless twice
}

// The six entry points of TCPLINK, bound the way the connection library binds
// them, against plain sockets on loopback.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_peer.h"
#include "tests/support/silent_listener.h"
#include "tests/support/unanswering_port.h"
#include "zor/connect.h"

namespace {

const ConnTransport& tcp() {
  unsigned long rc = 0;
  static const ConnTransport* transport = connTransport('T', &rc);
  return *transport;
}

using zor_test::LoopbackPeer;

// Opens a link to the peer and accepts it; the handle is closed at the end.
struct Link {
  explicit Link(LoopbackPeer& peer) {
    EXPECT_EQ(tcp().open(&handle, peer.address().c_str()), 0u);
    peer.accept();
  }
  ~Link() { tcp().close(handle); }
  int handle = -1;
};

}  // namespace

TEST(TCPLinkEntries, OpenAcceptsNamesAndDottedAddressesAndRefusesMalformedOnes) {
  LoopbackPeer peer;
  std::string port = std::to_string(peer.port());
  for (std::string address : {"localhost:" + port, "127.0.0.1:" + port, "::127.0.0.1:" + port}) {
    int handle = -1;
    ASSERT_EQ(tcp().open(&handle, address.c_str()), 0u) << address;
    EXPECT_GE(handle, 0);
    tcp().close(handle);
    peer.accept();
    peer.close();
  }
  for (const char* address : {"", ":", ":1234", "localhost", "localhost:", "127.0.0.1:99999"}) {
    int handle = -1;
    EXPECT_EQ(tcp().open(&handle, address), 87u) << address;
  }
}

// A peer that never answers the connect: open gives up after its 10 s with
// ETIMEDOUT instead of the system's two minutes; a refused port fails at
// once, and an opened link is a blocking socket again.
TEST(TCPLinkEntries, OpenEndsAtItsDeadlineWhenThePeerNeverAnswers) {
  zor_test::UnansweringPort silent;
  int handle = -1;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(tcp().open(&handle, silent.address().c_str()), static_cast<unsigned long>(ETIMEDOUT));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));

  zor_test::SilentListener closed;
  std::string refused = closed.host();
  closed.close();
  EXPECT_EQ(tcp().open(&handle, refused.c_str()), static_cast<unsigned long>(ECONNREFUSED));

  LoopbackPeer answering;
  ASSERT_EQ(tcp().open(&handle, answering.address().c_str()), 0u);
  EXPECT_EQ(::fcntl(handle, F_GETFL) & O_NONBLOCK, 0);
  tcp().close(handle);
}

TEST(TCPLinkEntries, ReadGathersFullChunksAndReturnsOnAShortOne) {
  LoopbackPeer peer;
  Link link(peer);
  std::string data(16000 * 2 + 100, 'd');
  data[16000] = '1';
  data.back() = 'z';
  peer.send(data);
  std::vector<char> buffer(100000);
  unsigned got = 0;
  std::string received;
  while (received.size() < data.size()) {  // loopback may hand over fewer bytes at first
    ASSERT_EQ(tcp().read(link.handle, buffer.data(), static_cast<unsigned>(buffer.size()), &got), 0u);
    ASSERT_GT(got, 0u);
    received.append(buffer.data(), got);
  }
  EXPECT_EQ(received, data);
}

TEST(TCPLinkEntries, PeerClosingGivesZeroBytesButKeepsBytesAlreadyReceived) {
  LoopbackPeer peer;
  Link link(peer);
  peer.send(std::string(16000, 'q'));  // exactly one full chunk, then the end
  peer.close();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let both arrive
  std::vector<char> buffer(40000);
  unsigned got = 0;
  unsigned total = 0;
  do {
    ASSERT_EQ(tcp().read(link.handle, buffer.data(), static_cast<unsigned>(buffer.size()), &got), 0u);
    total += got;
  } while (got > 0);
  EXPECT_EQ(total, 16000u);  // the chunk before the end is not lost
  EXPECT_EQ(tcp().read(link.handle, buffer.data(), 10, &got), 0u);
  EXPECT_EQ(got, 0u);
}

TEST(TCPLinkEntries, StopReleasesABlockedReadWithAnErrorNumber) {
  LoopbackPeer peer;
  Link link(peer);
  unsigned long result = 0;
  unsigned got = 99;
  std::thread reader([&] {
    char buffer[64];
    result = tcp().read(link.handle, buffer, sizeof buffer, &got);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it block (no sync point inside recv)
  EXPECT_EQ(tcp().stop(link.handle), 0u);
  reader.join();
  EXPECT_EQ(result, static_cast<unsigned long>(ECANCELED));
  EXPECT_EQ(got, 0u);
}

TEST(TCPLinkEntries, WriteSendsEverything) {
  LoopbackPeer peer;
  int handle = -1;
  std::string address = "127.0.0.1:" + std::to_string(peer.port());
  ASSERT_EQ(tcp().open(&handle, address.c_str()), 0u);
  peer.accept();
  std::string data(100000, 'w');
  unsigned sent = 0;
  ASSERT_EQ(tcp().write(handle, data.data(), static_cast<unsigned>(data.size()), &sent), 0u);
  EXPECT_EQ(sent, data.size());
  EXPECT_EQ(tcp().write(handle, data.data(), 0, &sent), 0u);
  EXPECT_EQ(sent, 0u);
  tcp().close(handle);
  EXPECT_EQ(peer.receiveAll(), data);
}

TEST(TCPLinkEntries, WriteToAClosedPeerFailsWithoutASignal) {
  LoopbackPeer peer;
  Link link(peer);
  peer.close();
  std::string data(1 << 20, 'x');
  unsigned sent = 0;
  unsigned long rc = 0;
  for (int i = 0; i < 20 && rc == 0; ++i)  // the first writes may still be taken by the kernel
    rc = tcp().write(link.handle, data.data(), static_cast<unsigned>(data.size()), &sent);
  EXPECT_TRUE(rc == EPIPE || rc == ECONNRESET) << rc;
  EXPECT_EQ(sent, 0u);
}

TEST(TCPLinkEntries, SetBlockAndCloseReportSocketErrors) {
  LoopbackPeer peer;
  Link link(peer);
  ASSERT_EQ(tcp().setBlock(link.handle, 0), 0u);
  char buffer[8];
  unsigned got = 0;
  EXPECT_EQ(tcp().read(link.handle, buffer, sizeof buffer, &got), static_cast<unsigned long>(EAGAIN));
  ASSERT_EQ(tcp().setBlock(link.handle, 1), 0u);
  EXPECT_EQ(tcp().setBlock(-1, 1), static_cast<unsigned long>(EBADF));
  EXPECT_EQ(tcp().close(-1), static_cast<unsigned long>(EBADF));
  EXPECT_EQ(tcp().stop(-1), static_cast<unsigned long>(EBADF));
}

// Test helpers for FANOUT: a multiServer with a chosen client handling, plain
// socket clients that speak the framing themselves, and a collector that
// reads many of them at once on one thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/wait_for.h"
#include "zor/connect.h"
#include "zor/fanout.h"

namespace fanout_test {

using zor_test::waitFor;

std::string uniquePipe(const char* stem);
std::string pipePath(const std::string& pipeName);

// handleClient returns at once (subscribe), or first answers one message with
// "hello " + message (handshake).
class TestServer : public multiServer {
 public:
  enum class Mode { subscribe, handshake };
  TestServer(const std::string& pipe, long port, Mode mode = Mode::subscribe)
      : multiServer(pipe.c_str(), port), m_mode(mode) {}
  ~TestServer() override { stopServers(); }
  void handleClient(void* client) override;

  bool up() const;  // both servers listening
  bool pipeUp() const;
  unsigned long subscribers() const;
  unsigned long clients() const;
  std::vector<unsigned long> clientIds() const;

 private:
  Mode m_mode;
  mutable std::mutex m_mutex;
  std::vector<unsigned long> m_ids;
};

// A client on a plain socket: TCP to 127.0.0.1:port, or the pipe's socket.
class RawClient {
 public:
  static RawClient tcp(long port, int receiveBuffer = 0);
  static RawClient pipe(const std::string& pipeName);
  RawClient(RawClient&& other) noexcept;
  RawClient& operator=(RawClient&&) = delete;
  ~RawClient();

  bool connected() const { return m_fd >= 0; }
  int fd() const { return m_fd; }
  std::string localName() const;  // "127.0.0.1:port" of this end
  void send(const std::string& bytes);
  void sendMessage(const std::string& body);
  // Next whole message within the time; false on end of link or time-out.
  bool readMessage(std::string* body, int milliseconds = 30000);
  // True once the server has closed the link (data before the end is skipped).
  bool waitClosed(int milliseconds = 30000);
  void close();

  // For the collector: bytes received and not yet taken.
  std::string buffer;
  std::size_t taken = 0;

 private:
  explicit RawClient(int fd) : m_fd(fd) {}
  int m_fd = -1;
};

std::string framed(const std::string& body);
// Message with a sequence number in its first 8 bytes, padded to size.
std::string numbered(std::uint64_t sequence, std::size_t size);
std::uint64_t sequenceOf(const unsigned char* body);

// Reads all clients on this thread until done() or the time is up. onMessage
// gets the client's index and each whole message; returning false fails the
// collection. Messages over the limit fail it too.
bool collect(std::vector<RawClient*>& clients,
             const std::function<bool(std::size_t, const unsigned char*, std::uint32_t)>& onMessage,
             const std::function<bool()>& done, int seconds = 120);

}  // namespace fanout_test

// FeedLink: the bridge's subscription to a quote feed (FANOUT over TCP in the
// connection library's framing, zor/connframe.h) at HOST:PORT. It follows
// the desktop's rules: a connection attempt waits at most 5 s; a closed
// socket, a broken frame or silence longer than the silence limit (the feed
// sends a heartbeat at least once a second) is a loss; after a loss it
// connects again after 1 s, doubling to at most 30 s, each wait spread by
// up to ±20 %, and the first wait again once a link was up.
//
// Threads: run() reads on the caller's thread until stop() (any thread);
// every wait is at most 200 ms long, so stop() takes effect promptly. The
// callbacks run on the reading thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace zor::bridge {

class FeedLink {
 public:
  using MessageHandler = std::function<void(const unsigned char* bytes, std::size_t length)>;
  // Told of every change: true and the address when a link is up, false and
  // why when it was lost or could not be made.
  using StateHandler = std::function<void(bool up, const std::string& text)>;

  FeedLink(std::string address, MessageHandler onMessage, StateHandler onState);

  void setSilenceLimit(std::chrono::milliseconds limit) { m_silenceLimit = limit; }
  void run();
  void stop() { m_running = false; }

 private:
  int connect();
  std::string follow(int fd);
  bool pause(std::chrono::milliseconds delay);

  std::string m_address;
  MessageHandler m_onMessage;
  StateHandler m_onState;
  std::chrono::milliseconds m_silenceLimit{3000};
  std::atomic<bool> m_running{true};
};

}  // namespace zor::bridge

// BroadcastChannel: the desktop's receiving side of the broadcast file
// channel. It loads the receiver library (libsatfeed.so) at run time, starts
// it in the current directory, reads block records (channel id 16-bit
// little-endian, then the 33-byte block, as the transmitter tool writes them)
// from a file or a loopback TCP stream, hands each block to NewFileBlock32 and
// scans for delivered files about once a second.
//
// A stream that ends is connected again with back-off (ReconnectBackoff);
// its state is kept in link(). When it ended after blocks that no delivered
// file took up, and no file is delivered within deliveryGrace of the last
// block (the receiver delivers 5 to 6 s after a file's last block), the
// received-files list notes the transfer as cut off. The receiver delivers
// only whole, checked files, so a half file is never listed as delivered; a
// file whose missing blocks come after the reconnect is delivered then.
//
// Threads: start() runs the reading on a thread of its own; stop() (or the
// destructor) ends it. The ReceivedFiles list is told on that thread.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "links/link_state.h"
#include "stores/received_files.h"

class BroadcastChannel {
 public:
  BroadcastChannel(ReceivedFiles& files, std::string library);
  ~BroadcastChannel();
  BroadcastChannel(const BroadcastChannel&) = delete;
  BroadcastChannel& operator=(const BroadcastChannel&) = delete;

  // source: a file name, or HOST:PORT of a loopback stream. An empty string
  // when it started, else why it could not (a stream that cannot be
  // connected yet is tried again with back-off all the same).
  std::string start(const std::string& source);
  // Where the receiver library delivers when started in the current
  // directory (SATFEED_DeliveryRoot); empty when it cannot be loaded or
  // does not say.
  static std::string deliveryRoot(const std::string& library);
  void stop();
  unsigned long blocksTaken() const { return m_taken; }
  static constexpr std::chrono::seconds deliveryGrace{10};
  LinkState& link() { return m_link; }

 private:
  void run(std::string source, int fd);
  // Reads block records until the source ends or the channel stops.
  void follow(int fd);
  void scanIfDue();

  ReceivedFiles& m_files;
  std::string m_library;
  std::thread m_thread;
  std::atomic<bool> m_running{false};
  std::atomic<unsigned long> m_taken{0};
  unsigned long m_takenAtDelivery = 0;  // the thread's: blocks taken when a file was last delivered
  std::chrono::steady_clock::time_point m_nextScan{};
  std::chrono::steady_clock::time_point m_lastBlock{};  // the thread's
  bool m_cutOff = false;                                // the stream ended with blocks not yet delivered
  LinkSnapshot::Clock::time_point m_cutOffAt{};
  LinkState m_link{"broadcast", "Sendekanal"};
  int (*m_newBlock)(short, unsigned short*) = nullptr;
};

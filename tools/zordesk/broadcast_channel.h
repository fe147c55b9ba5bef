// BroadcastChannel: the desktop's receiving side of the broadcast file
// channel. It loads the receiver library (libsatfeed.so) at run time, starts
// it in the current directory, reads block records (channel id 16-bit
// little-endian, then the 33-byte block, as the transmitter tool writes them)
// from a file or a loopback TCP stream, hands each block to NewFileBlock32 and
// scans for delivered files about once a second.
//
// Threads: start() runs the reading on a thread of its own; stop() (or the
// destructor) ends it. The ReceivedFiles list is told on that thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "received_files.h"

class BroadcastChannel {
 public:
  BroadcastChannel(ReceivedFiles& files, std::string library);
  ~BroadcastChannel();
  BroadcastChannel(const BroadcastChannel&) = delete;
  BroadcastChannel& operator=(const BroadcastChannel&) = delete;

  // source: a file name, or HOST:PORT of a loopback stream. An empty string
  // when it started, else why it could not.
  std::string start(const std::string& source);
  void stop();
  unsigned long blocksTaken() const { return m_taken; }

 private:
  void run(int fd);

  ReceivedFiles& m_files;
  std::string m_library;
  std::thread m_thread;
  std::atomic<bool> m_running{false};
  std::atomic<unsigned long> m_taken{0};
  int (*m_newBlock)(short, unsigned short*) = nullptr;
};

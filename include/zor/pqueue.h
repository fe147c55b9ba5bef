/// @file
/// PQueue: a thread-safe message queue with 16 priority levels. Any number of
/// threads write; one thread reads, highest priority first and, within one
/// priority, in the order written, blocking while the queue is empty.
///
/// The queue stores references only: the data a message points to belongs to
/// the writer and is never released by the queue. A list mutex semaphore
/// guards the queue; a reader that finds it empty waits on an event semaphore,
/// which a writer posts only for a waiting reader (zor/semaphores.h). Results
/// are 0 or the semaphore's return code; a queue that is being destroyed
/// answers readers with queueClosing (337). The destructor wakes a reader
/// waiting in read or peek and waits until it has left before it releases the
/// semaphores; the owner makes sure no thread calls the queue once its
/// destruction has begun.
///
/// The messages are one list of nodes sorted by level (next and previous
/// links). Each level is kept as its own chain with its first and last node,
/// so a write appends behind its level's last node and a read takes the first
/// node of the highest non-empty level without walking; the links between
/// levels are brought up to date when getInsertPosition is asked.
#pragma once

#include <atomic>

#include "zor/semaphores.h"

namespace zor {

class PQueue {
 public:
  static constexpr unsigned long queueClosing = 337;
  static constexpr unsigned char levelCount = 16;
  static constexpr unsigned long lockTimeoutMs = 30000;

  /// One queued message. Level 0 holds priority 15.
  struct Node {
    void* data;
    unsigned long length;
    unsigned char level;
    Node* next;
    Node* previous;
  };

  PQueue();
  ~PQueue();
  PQueue(const PQueue&) = delete;
  PQueue& operator=(const PQueue&) = delete;

  /// Queues a message; priorities above 15 count as 15.
  unsigned long write(void* data, unsigned long length, unsigned char priority);
  /// Waits for the head message and removes it; length and priority may be null.
  unsigned long read(void** data, unsigned long* length, unsigned char* priority);
  /// Waits for the head message and reports it without removing it.
  unsigned long peek(void** data, unsigned long* length, unsigned char* priority);

  /// The node behind which a message of the internal level goes, or null when
  /// it goes in front of the head. Called with the list mutex held; from then
  /// until the mutex is released, the next and previous links of all queued
  /// nodes form the whole sorted list.
  Node* getInsertPosition(unsigned char level);

  /// Take and release the list mutex. A time-out of the request is written to
  /// the error stream and retried.
  unsigned long lock();
  unsigned long unlock();

  unsigned long count() const { return m_count; }
  unsigned long highestCount() const { return m_highestCount; }
  /// Threads inside read or peek (waiting, or about to return).
  unsigned long readersInside() const { return m_readersInside; }

 protected:
  /// How long one mutex request waits before its time-out is reported and the
  /// request retried; tests shorten it.
  unsigned long m_lockTimeoutMs = lockTimeoutMs;

 private:
  unsigned long waitForMessage();
  void linkLevels();
  class NodePool;

  HEV m_notEmpty = nullptr;  ///< posted for a waiting reader
  HMTX m_listMutex = nullptr;
  Node* m_firstOfLevel[levelCount] = {};
  Node* m_lastOfLevel[levelCount] = {};
  unsigned m_filledLevels = 0;     ///< bit l set while level l holds messages
  bool m_levelLinksStale = false;  ///< the links between levels need linkLevels
  bool m_readerWaiting = false;
  unsigned long m_count = 0;
  unsigned long m_highestCount = 0;
  std::atomic<long> m_closing{0};
  NodePool* m_pool;  ///< owns the nodes
  std::atomic<unsigned long> m_readersInside{0};
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::PQueue;
#endif

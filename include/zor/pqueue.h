// PQueue: a thread-safe message queue with 16 priority levels. Any number of
// threads write; one thread reads, highest priority first and, within one
// priority, in the order written, blocking while the queue is empty.
//
// The queue stores references only: the data a message points to belongs to
// the writer and is never released by the queue. A list mutex semaphore
// guards the list; an event semaphore is posted exactly while the queue holds
// messages (zor/semaphores.h). Results are 0 or the semaphore's return code;
// a queue that is being destroyed answers readers with queueClosing (337).
// The destructor wakes a reader waiting in read or peek and waits until it has
// left before it releases the semaphores; the owner makes sure no thread calls
// the queue once its destruction has begun.
#pragma once

#include <atomic>

#include "zor/semaphores.h"

class PQueue {
 public:
  static constexpr unsigned long queueClosing = 337;
  static constexpr unsigned char levelCount = 16;
  static constexpr unsigned long lockTimeoutMs = 30000;

  // One queued message. Level 0 holds priority 15.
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

  // Queues a message; priorities above 15 count as 15.
  unsigned long write(void* data, unsigned long length, unsigned char priority);
  // Waits for the head message and removes it; length and priority may be null.
  unsigned long read(void** data, unsigned long* length, unsigned char* priority);
  // Waits for the head message and reports it without removing it.
  unsigned long peek(void** data, unsigned long* length, unsigned char* priority);

  // The node behind which a message of the internal level goes, or null when
  // it goes in front of the head. Called with the list mutex held.
  Node* getInsertPosition(unsigned char level);

  // Take and release the list mutex. A time-out of the request is written to
  // the error stream and retried.
  unsigned long lock();
  unsigned long unlock();

  unsigned long count() const { return m_count; }
  unsigned long highestCount() const { return m_highestCount; }
  // Threads inside read or peek (waiting, or about to return).
  unsigned long readersInside() const { return m_readersInside; }

 protected:
  // How long one mutex request waits before its time-out is reported and the
  // request retried; tests shorten it.
  unsigned long m_lockTimeoutMs = lockTimeoutMs;

 private:
  unsigned long waitForMessage();
  class NodePool;

  HEV m_notEmpty = nullptr;
  HMTX m_listMutex = nullptr;
  Node* m_head = nullptr;
  Node* m_lastOfLevel[levelCount] = {};
  unsigned long m_count = 0;
  unsigned long m_highestCount = 0;
  std::atomic<long> m_closing{0};
  NodePool* m_pool;  // owns the nodes
  std::atomic<unsigned long> m_readersInside{0};
};

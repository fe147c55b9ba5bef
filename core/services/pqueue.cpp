// PQueue: the list of nodes sorted by internal level, guarded by the list
// mutex, with the not-empty event posted on the change from 0 to 1 message and
// reset on the change to 0 (see zor/pqueue.h).
#include "zor/pqueue.h"

#include <cstdio>
#include <new>
#include <thread>

#include "pqueue_node_pool.h"

namespace {

// Counts a reader inside read or peek for the destructor; the count drops as
// the reader leaves, after its last access to the queue.
class ReaderInside {
 public:
  explicit ReaderInside(std::atomic<unsigned long>& count) : m_count(count) { ++m_count; }
  ~ReaderInside() { --m_count; }
  ReaderInside(const ReaderInside&) = delete;
  ReaderInside& operator=(const ReaderInside&) = delete;

 private:
  std::atomic<unsigned long>& m_count;
};

}  // namespace

PQueue::PQueue() : m_pool(new (std::nothrow) NodePool) {
  APIRET rc = DosCreateEventSem(nullptr, &m_notEmpty, 0, false);
  if (rc != 0) std::fprintf(stderr, "PQueue::Queue: DosCreateEventSem returned %lu\n", rc);
  rc = DosCreateMutexSem(nullptr, &m_listMutex, 0, false);
  if (rc != 0) std::fprintf(stderr, "PQueue::Queue: DosCreateMutexSem returned %lu\n", rc);
}

PQueue::~PQueue() {
  m_closing = 1;
  APIRET rc = DosPostEventSem(m_notEmpty);
  // An event that is already posted (messages still queued) is no failure.
  if (rc != 0 && rc != zor::semrc::alreadyPosted)
    std::fprintf(stderr, "PQueue::~Queue: DosPostEventSem returned %lu\n", rc);
  // A woken reader still uses the event and the closing flag: let it leave.
  while (m_readersInside.load() != 0) std::this_thread::yield();
  rc = DosCloseEventSem(m_notEmpty);
  if (rc != 0) std::fprintf(stderr, "PQueue::~Queue: DosCloseEventSem returned %lu\n", rc);
  rc = DosCloseMutexSem(m_listMutex);
  if (rc != 0) {
    std::fprintf(stderr, "PQueue::Queue: DosCloseMutexSem returned %lu\n", rc);
    return;
  }
  delete m_pool;  // the nodes still queued with it; their data stays the writers'
}

unsigned long PQueue::lock() {
  for (;;) {
    APIRET rc = DosRequestMutexSem(m_listMutex, m_lockTimeoutMs);
    if (rc == 0) return 0;
    std::fprintf(stderr, "PQueue: DosRequestMutexSem returned %lu\n", rc);
    if (rc != zor::semrc::timeout) return rc;
  }
}

unsigned long PQueue::unlock() {
  APIRET rc = DosReleaseMutexSem(m_listMutex);
  if (rc != 0) std::fprintf(stderr, "PQueue: DosReleaseMutexSem returned %lu\n", rc);
  return rc;
}

PQueue::Node* PQueue::getInsertPosition(unsigned char level) {
  if (!m_head) return nullptr;
  for (int l = level; l >= 0; --l)
    if (m_lastOfLevel[l]) return m_lastOfLevel[l];
  return nullptr;
}

unsigned long PQueue::write(void* data, unsigned long length, unsigned char priority) {
  unsigned char level = static_cast<unsigned char>(levelCount - 1 - (priority > 15 ? 15 : priority));
  unsigned long rc = lock();
  if (rc != 0) return rc;
  Node* node = m_pool ? m_pool->take() : nullptr;
  if (!node) {
    std::fprintf(stderr, "PQueue::write: new failed\n");
    return unlock();
  }
  *node = Node{data, length, level, nullptr, nullptr};
  if (Node* behind = getInsertPosition(level)) {
    node->previous = behind;
    node->next = behind->next;
    if (behind->next) behind->next->previous = node;
    behind->next = node;
  } else {
    node->next = m_head;
    if (m_head) m_head->previous = node;
    m_head = node;
  }
  m_lastOfLevel[level] = node;
  if (++m_count > m_highestCount) m_highestCount = m_count;
  if (m_count == 1) {
    APIRET posted = DosPostEventSem(m_notEmpty);
    if (posted != 0) std::fprintf(stderr, "PQueue::write: DosPostEventSem returned %lu\n", posted);
  }
  return unlock();
}

// Waits for the not-empty event and takes the list mutex: 0 with the mutex
// held and a head present, else the code to return (mutex not held).
unsigned long PQueue::waitForMessage() {
  for (;;) {
    APIRET rc = DosWaitEventSem(m_notEmpty, zor::semIndefiniteWait);
    if (rc != 0) std::fprintf(stderr, "PQueue: DosWaitEventSem returned %lu\n", rc);
    if (m_closing) return queueClosing;
    if (rc != 0) return rc;
    rc = lock();
    if (rc != 0) return rc;
    if (m_head) return 0;
    // Only a second reader can empty the list between the wait and the lock;
    // wait again instead of reading an empty list.
    unlock();
  }
}

unsigned long PQueue::read(void** data, unsigned long* length, unsigned char* priority) {
  ReaderInside inside(m_readersInside);
  unsigned long rc = waitForMessage();
  if (rc != 0) return rc;
  Node* node = m_head;
  m_head = node->next;
  if (m_head) {
    m_head->previous = nullptr;
    // The next read starts at the node behind the new head: fetch it now, so
    // that a long queue is not walked one cache miss at a time.
    if (m_head->next) __builtin_prefetch(m_head->next);
  }
  // The removed node was the last of its level exactly when no node of that
  // level follows; asking the level's last node spares a look at the new head.
  if (m_lastOfLevel[node->level] == node) m_lastOfLevel[node->level] = nullptr;
  if (--m_count == 0) {
    m_head = nullptr;
    APIRET reset = DosResetEventSem(m_notEmpty, nullptr);
    if (reset != 0) {
      std::fprintf(stderr, "PQueue::read: DosResetEventSem returned %lu\n", reset);
      rc = reset;
    }
  }
  void* nodeData = node->data;
  unsigned long nodeLength = node->length;
  unsigned char nodeLevel = node->level;
  m_pool->giveBack(node);
  if (m_count == 0) m_pool->trimWhileEmpty();
  unlock();
  if (data) *data = nodeData;
  if (length) *length = nodeLength;
  if (priority) *priority = static_cast<unsigned char>(levelCount - 1 - nodeLevel);
  return rc;
}

unsigned long PQueue::peek(void** data, unsigned long* length, unsigned char* priority) {
  ReaderInside inside(m_readersInside);
  unsigned long rc = waitForMessage();
  if (rc != 0) return rc;
  Node* node = m_head;
  unlock();
  if (data) *data = node->data;
  if (length) *length = node->length;
  if (priority) *priority = static_cast<unsigned char>(levelCount - 1 - node->level);
  return 0;
}

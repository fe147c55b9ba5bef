// PQueue: a chain of nodes per internal level, guarded by the list mutex,
// with the event posted by a write only for a reader that waits (see
// zor/pqueue.h).
#include "zor/pqueue.h"

#include <cstdio>
#include <new>
#include <thread>

#include "pqueue_node_pool.h"

namespace zor {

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

// Gives the first node of every filled level the last node of the level
// before as its previous node and that one it as its next node.
void PQueue::linkLevels() {
  if (!m_levelLinksStale) return;
  Node* behind = nullptr;
  for (unsigned filled = m_filledLevels; filled != 0; filled &= filled - 1) {
    int level = __builtin_ctz(filled);
    m_firstOfLevel[level]->previous = behind;
    if (behind) behind->next = m_firstOfLevel[level];
    behind = m_lastOfLevel[level];
  }
  if (behind) behind->next = nullptr;
  m_levelLinksStale = false;
}

PQueue::Node* PQueue::getInsertPosition(unsigned char level) {
  if (m_count == 0) return nullptr;
  linkLevels();
  for (int l = level < levelCount ? level : levelCount - 1; l >= 0; --l)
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
  // Behind the level's last node; the links to other levels wait for linkLevels.
  Node* last = m_lastOfLevel[level];
  *node = Node{data, length, level, nullptr, last};
  if (last) {
    last->next = node;
  } else {
    m_firstOfLevel[level] = node;
    m_filledLevels |= 1u << level;
  }
  m_lastOfLevel[level] = node;
  m_levelLinksStale = true;
  if (++m_count > m_highestCount) m_highestCount = m_count;
  bool wakeReader = m_readerWaiting;
  m_readerWaiting = false;
  rc = unlock();
  // Posted after the unlock, so the woken reader does not run into the mutex
  // this writer still holds. Only a reader that marked itself waiting (and
  // reset the event) under the mutex is woken; it waits for this post.
  if (wakeReader) {
    APIRET posted = DosPostEventSem(m_notEmpty);
    if (posted != 0 && posted != zor::semrc::alreadyPosted)
      std::fprintf(stderr, "PQueue::write: DosPostEventSem returned %lu\n", posted);
  }
  return rc;
}

// Takes the list mutex once a message is queued: 0 with the mutex held and a
// message present, else the code to return (mutex not held). A reader that
// finds the queue empty resets the event and marks itself waiting under the
// mutex, so the next write posts the event for it and no write posts it
// while nobody waits.
unsigned long PQueue::waitForMessage() {
  for (;;) {
    if (m_closing) return queueClosing;
    APIRET rc = lock();
    if (rc != 0) return rc;
    if (m_count != 0) return 0;
    m_readerWaiting = true;
    APIRET reset = DosResetEventSem(m_notEmpty, nullptr);
    if (reset != 0 && reset != zor::semrc::alreadyReset)
      std::fprintf(stderr, "PQueue::read: DosResetEventSem returned %lu\n", reset);
    // The destructor sets the flag before it posts: seen here, or its post
    // comes after the reset and ends the wait.
    bool closing = m_closing != 0;
    unlock();
    if (closing) return queueClosing;
    rc = DosWaitEventSem(m_notEmpty, zor::semIndefiniteWait);
    if (rc != 0) std::fprintf(stderr, "PQueue: DosWaitEventSem returned %lu\n", rc);
    if (m_closing) return queueClosing;
    if (rc != 0) return rc;
  }
}

unsigned long PQueue::read(void** data, unsigned long* length, unsigned char* priority) {
  ReaderInside inside(m_readersInside);
  unsigned long rc = waitForMessage();
  if (rc != 0) return rc;
  int level = __builtin_ctz(m_filledLevels);
  Node* node = m_firstOfLevel[level];
  if (node == m_lastOfLevel[level]) {
    m_firstOfLevel[level] = m_lastOfLevel[level] = nullptr;
    m_filledLevels &= ~(1u << level);
  } else {
    // The next read starts there: fetch it now, so that a long queue is not
    // read one cache miss at a time.
    m_firstOfLevel[level] = node->next;
    __builtin_prefetch(node->next);
  }
  m_levelLinksStale = true;
  void* nodeData = node->data;
  unsigned long nodeLength = node->length;
  m_pool->giveBack(node);
  if (--m_count == 0) m_pool->trimWhileEmpty();
  unlock();
  if (data) *data = nodeData;
  if (length) *length = nodeLength;
  if (priority) *priority = static_cast<unsigned char>(levelCount - 1 - level);
  return 0;
}

unsigned long PQueue::peek(void** data, unsigned long* length, unsigned char* priority) {
  ReaderInside inside(m_readersInside);
  unsigned long rc = waitForMessage();
  if (rc != 0) return rc;
  int level = __builtin_ctz(m_filledLevels);
  const Node* node = m_firstOfLevel[level];
  void* nodeData = node->data;
  unsigned long nodeLength = node->length;
  unlock();
  if (data) *data = nodeData;
  if (length) *length = nodeLength;
  if (priority) *priority = static_cast<unsigned char>(levelCount - 1 - level);
  return 0;
}

}  // namespace zor

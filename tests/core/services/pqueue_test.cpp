// PQueue: priority order, blocking reads, peek, the closing queue, the
// retried mutex time-out and many writers with one reader.
#include "zor/pqueue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace {

struct Message {
  void* data;
  unsigned long length;
  unsigned char priority;
};

// Blocks while the queue is empty, so call it only when a message is there or another thread will
// write one.
Message readOne(PQueue& queue) {
  Message message{};
  EXPECT_EQ(queue.read(&message.data, &message.length, &message.priority), 0u);
  return message;
}

// Turns a number into a data pointer that is compared but not dereferenced, so each message can be
// recognised without owning memory.
void* tag(long n) { return reinterpret_cast<void*>(n); }

// Waits (bounded) until the condition holds.
template <class Condition>
bool eventually(Condition condition) {
  // The limit turns a condition that never comes true into a failed check instead of a test that
  // hangs. The steady clock is not affected by changes of the system time.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

TEST(PQueue, HighestPriorityFirstThenInWritingOrder) {
  PQueue queue;
  const unsigned char priorities[] = {3, 7, 3, 15, 7};
  for (long i = 0; i < 5; ++i)
    ASSERT_EQ(queue.write(tag(i + 1), static_cast<unsigned long>(10 * i), priorities[i]), 0u);
  EXPECT_EQ(queue.count(), 5u);
  // Tag 4 has priority 15, tags 2 and 5 share 7, tags 1 and 3 share 3. Within a shared priority
  // the earlier write comes out first. The length was 10 * i with tag i + 1, hence 10 * (tag - 1)
  // below.
  const long expectedOrder[] = {4, 2, 5, 1, 3};
  for (long expected : expectedOrder) {
    Message message = readOne(queue);
    EXPECT_EQ(message.data, tag(expected));
    EXPECT_EQ(message.length, static_cast<unsigned long>(10 * (expected - 1)));
    EXPECT_EQ(message.priority, priorities[expected - 1]);
  }
  EXPECT_EQ(queue.count(), 0u);
  // The high-water mark does not fall again when the queue is emptied.
  EXPECT_EQ(queue.highestCount(), 5u);
}

TEST(PQueue, PriorityAbove15CountsAs15) {
  PQueue queue;
  queue.write(tag(1), 0, 14);
  queue.write(tag(2), 0, 14);
  // Written last, but 200 is capped at 15 and so overtakes both messages of priority 14. The
  // reader sees the capped value.
  queue.write(tag(3), 0, 200);
  Message first = readOne(queue);
  EXPECT_EQ(first.data, tag(3));
  EXPECT_EQ(first.priority, 15);
  EXPECT_EQ(readOne(queue).data, tag(1));
  void* data = nullptr;
  EXPECT_EQ(queue.read(&data, nullptr, nullptr), 0u);  // length and priority not wanted
  EXPECT_EQ(data, tag(2));
}

TEST(PQueue, LevelsInterleaveWithoutLosingTheirOrder) {
  PQueue queue;
  // Write levels in a scrambled order, several messages per level.
  for (long round = 0; round < 3; ++round)
    for (unsigned char p : {0, 9, 15, 4, 9, 0, 12}) queue.write(tag(round * 100 + p), 0, p);
  unsigned char previousPriority = 15;
  long lastTagOfPriority[16] = {};
  // Three rounds of seven messages make 21.
  for (int i = 0; i < 21; ++i) {
    Message message = readOne(queue);
    EXPECT_LE(message.priority, previousPriority);
    previousPriority = message.priority;
    long t = reinterpret_cast<long>(message.data);
    // Tags are round * 100 + priority and so grow from round to round. Priorities 0 and 9 occur
    // twice in a round with the same tag, hence not less instead of greater.
    EXPECT_GE(t, lastTagOfPriority[message.priority]);
    lastTagOfPriority[message.priority] = t;
  }
  EXPECT_EQ(queue.count(), 0u);
}

TEST(PQueue, ReadBlocksUntilAWriteAndAgainWhenEmptied) {
  PQueue queue;
  std::atomic<int> readsDone{0};
  // Only the reader fills this vector, and it is looked at after the join, so it needs no lock.
  std::vector<void*> got;
  std::thread reader([&] {
    for (int i = 0; i < 2; ++i) {
      got.push_back(readOne(queue).data);
      ++readsDone;
    }
  });
  ASSERT_TRUE(eventually([&] { return queue.readersInside() == 1; }));
  EXPECT_EQ(readsDone.load(), 0);
  queue.write(tag(1), 0, 5);
  ASSERT_TRUE(eventually([&] { return readsDone.load() == 1; }));
  // readsDone is raised after the first read has returned, so a reader inside now can only be in
  // its second call.
  ASSERT_TRUE(eventually([&] { return queue.readersInside() == 1; }));  // waiting for the second
  EXPECT_EQ(readsDone.load(), 1);
  queue.write(tag(2), 0, 5);
  reader.join();
  EXPECT_EQ(got, (std::vector<void*>{tag(1), tag(2)}));
}

TEST(PQueue, PeekReportsWithoutRemoving) {
  PQueue queue;
  queue.write(tag(1), 11, 2);
  queue.write(tag(2), 22, 9);
  // The second pass must find the same message, which shows that the first peek left it in place.
  for (int i = 0; i < 2; ++i) {
    void* data = nullptr;
    unsigned long length = 0;
    unsigned char priority = 0;
    EXPECT_EQ(queue.peek(&data, &length, &priority), 0u);
    EXPECT_EQ(data, tag(2));
    EXPECT_EQ(length, 22u);
    EXPECT_EQ(priority, 9);
  }
  EXPECT_EQ(queue.count(), 2u);
  EXPECT_EQ(readOne(queue).data, tag(2));
  EXPECT_EQ(readOne(queue).data, tag(1));
}

TEST(PQueue, DestroyingTheQueueReleasesAWaitingReader) {
  auto* queue = new PQueue;
  std::atomic<unsigned long> result{0};
  std::thread reader([&] {
    void* data = nullptr;
    result = queue->read(&data, nullptr, nullptr);
  });
  // The reader must be inside read before the queue is deleted; otherwise it would call read on an
  // object that no longer exists.
  ASSERT_TRUE(eventually([&] { return queue->readersInside() == 1; }));
  delete queue;  // returns only after the reader has left read
  reader.join();
  EXPECT_EQ(result.load(), PQueue::queueClosing);
}

TEST(PQueue, DestroyingAQueueWithMessagesLeavesTheirDataAlone) {
  // The queue holds pointers to variables on the stack. If its destructor freed or wrote to them,
  // the values or the process would suffer.
  int data[3] = {1, 2, 3};
  testing::internal::CaptureStderr();
  {
    PQueue queue;
    for (int& d : data) queue.write(&d, sizeof d, 1);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(data[2], 3);
}

namespace {

// A queue whose mutex requests time out after 20 ms instead of 30 s.
class QuickTimeoutQueue : public PQueue {
 public:
  QuickTimeoutQueue() { m_lockTimeoutMs = 20; }
};

// Sends the error stream to a file for the life of the object.
class StderrToFile {
 public:
  StderrToFile() : m_path(::testing::TempDir() + "pqueue_stderr.txt") {
    // Text buffered earlier must go out before descriptor 2 changes, or it would land in the file.
    std::fflush(stderr);
    m_saved = ::dup(2);
    int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~StderrToFile() {
    // The order matters: flush while descriptor 2 still leads to the file, put the saved
    // descriptor back, then remove the file.
    std::fflush(stderr);
    ::dup2(m_saved, 2);
    ::close(m_saved);
    std::remove(m_path.c_str());
  }
  // Opens the file anew at each call and returns what has been written so far.
  std::string text() const {
    std::ifstream in(m_path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

 private:
  std::string m_path;
  int m_saved;
};

}  // namespace

TEST(PQueue, MutexTimeOutIsReportedAndRetried) {
  QuickTimeoutQueue queue;
  StderrToFile errors;
  // The test thread holds the mutex, so the writer's requests time out until the unlock below.
  ASSERT_EQ(queue.lock(), 0u);
  // 999 is a start value distinct from the 0 of a successful write. As long as it is there, write
  // has not returned.
  std::atomic<unsigned long> written{999};
  std::thread writer([&] { written = queue.write(tag(1), 0, 1); });
  ASSERT_TRUE(eventually(
      [&] { return errors.text().find("PQueue: DosRequestMutexSem returned 640\n") != std::string::npos; }));
  EXPECT_EQ(written.load(), 999u);  // still waiting
  ASSERT_EQ(queue.unlock(), 0u);
  writer.join();
  // The write must end with 0: a time-out is reported and tried again, not passed on to the
  // caller.
  EXPECT_EQ(written.load(), 0u);
  EXPECT_EQ(readOne(queue).data, tag(1));
}

TEST(PQueue, UnlockWithoutLockIsReported) {
  PQueue queue;
  testing::internal::CaptureStderr();
  EXPECT_EQ(queue.unlock(), zor::semrc::notOwner);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "PQueue: DosReleaseMutexSem returned 288\n");
}

TEST(PQueue, FourWritersOneReaderLoseNothing) {
  constexpr long perWriter = 20000;
  PQueue queue;
  std::vector<std::thread> writers;
  for (long w = 0; w < 4; ++w)
    writers.emplace_back([&queue, w] {
      // The tag carries writer and sequence number: message 5000 of writer 2 is 45000, and 45000 /
      // 20000 gives 2 again. The length repeats the writer as a cross-check. The very first tag is
      // 0, a null pointer, which the queue has to deliver like the others.
      for (long i = 0; i < perWriter; ++i)
        ASSERT_EQ(queue.write(tag(w * perWriter + i), static_cast<unsigned long>(w),
                              static_cast<unsigned char>(i % 16)),
                  0u);
    });
  // Within one writer and one priority the order of writing holds.
  long lastOf[4][16];
  for (auto& row : lastOf)
    for (long& v : row) v = -1;
  long received = 0;
  // Reads exactly as many messages as are written. One read more would wait for ever, and so would
  // this loop if a message were lost.
  for (; received < 4 * perWriter; ++received) {
    Message message = readOne(queue);
    long t = reinterpret_cast<long>(message.data);
    long writer = t / perWriter;
    ASSERT_EQ(message.length, static_cast<unsigned long>(writer));
    ASSERT_GT(t, lastOf[writer][message.priority]);
    lastOf[writer][message.priority] = t;
  }
  for (auto& thread : writers) thread.join();
  EXPECT_EQ(received, 4 * perWriter);
  EXPECT_EQ(queue.count(), 0u);
  // The nodes of the burst were given back when the queue ran empty; it goes on working.
  queue.write(tag(1), 0, 1);
  queue.write(tag(2), 0, 2);
  EXPECT_EQ(readOne(queue).data, tag(2));
  EXPECT_EQ(readOne(queue).data, tag(1));
}

namespace {

// The list the queue stands for: sorted by internal level, in order of
// writing within a level.
struct ModelMessage {
  void* data;
  unsigned long length;
  // Runs against the priority, level = 15 - priority, so 0 is the most urgent and the list is
  // sorted by ascending level.
  unsigned char level;
};

// The queue's nodes from head to tail through the next links, checking each
// node's previous link on the way; asked with the mutex held.
std::vector<const PQueue::Node*> nodesOf(PQueue& queue) {
  std::vector<const PQueue::Node*> nodes;
  // Asking for the least urgent level yields the last node of the list, or null when the queue is
  // empty.
  const PQueue::Node* node = queue.getInsertPosition(PQueue::levelCount - 1);  // the tail
  if (!node) return nodes;
  while (node->previous) node = node->previous;
  // previous starts as null, so the check also demands that the head has no node in front of it.
  for (const PQueue::Node* previous = nullptr; node; previous = node, node = node->next) {
    EXPECT_EQ(node->previous, previous);
    nodes.push_back(node);
  }
  return nodes;
}

}  // namespace

TEST(PQueue, RandomOperationsAnswerAsASortedList) {
  // The fixed seed repeats the same operations in each run, so a failing step number can be
  // reproduced.
  std::mt19937 random(20261215);
  PQueue queue;
  std::vector<ModelMessage> model;
  unsigned long highest = 0;
  long written = 0;
  for (int step = 0; step < 20000; ++step) {
    int op = std::uniform_int_distribution<int>(0, 99)(random);
    // Bursts of writes and of reads, so the queue runs empty and deep.
    bool writeSide = (step / 500) % 2 == 0 ? op < 70 : op < 35;
    // The shares change every 500 steps: 70 of 100 operations write in the first half of a cycle,
    // 35 in the second. An empty model forces a write, because a read or peek with no second
    // thread would never return.
    if (writeSide || model.empty()) {
      // Values up to 20 include some above 15, which the model caps as the queue does: 18 gives
      // level 0.
      unsigned char priority = static_cast<unsigned char>(std::uniform_int_distribution<int>(0, 20)(random));
      ++written;
      ASSERT_EQ(queue.write(tag(written), static_cast<unsigned long>(written % 7), priority), 0u);
      ModelMessage message{tag(written), static_cast<unsigned long>(written % 7),
                           static_cast<unsigned char>(15 - std::min<int>(priority, 15))};
      // Finds the first message of a less urgent level. Inserting there puts the new one behind
      // those of its own level and keeps the order of writing.
      auto behind = std::find_if(model.begin(), model.end(),
                                 [&](const ModelMessage& m) { return m.level > message.level; });
      model.insert(behind, message);
      highest = std::max<unsigned long>(highest, model.size());
    } else if (op < 80) {
      Message got = readOne(queue);
      ASSERT_EQ(got.data, model.front().data) << "step " << step;
      ASSERT_EQ(got.length, model.front().length);
      ASSERT_EQ(got.priority, 15 - model.front().level);
      model.erase(model.begin());
    } else if (op < 88) {
      Message got{};
      ASSERT_EQ(queue.peek(&got.data, &got.length, &got.priority), 0u);
      ASSERT_EQ(got.data, model.front().data);
      ASSERT_EQ(got.priority, 15 - model.front().level);
    } else {
      // The nodes returned below belong to the queue, so the mutex stays held until the last look
      // at them.
      ASSERT_EQ(queue.lock(), 0u);
      unsigned char level = static_cast<unsigned char>(std::uniform_int_distribution<int>(0, 15)(random));
      const PQueue::Node* position = queue.getInsertPosition(level);
      const ModelMessage* expected = nullptr;
      // The model is sorted, so the last match is the message behind which the level would be
      // inserted. No match means a place at the head, for which the queue must answer null.
      for (const ModelMessage& m : model)
        if (m.level <= level) expected = &m;
      EXPECT_EQ(position ? position->data : nullptr, expected ? expected->data : nullptr) << "step " << step;
      if (op >= 96) {  // now and then the whole list through the links
        std::vector<const PQueue::Node*> nodes = nodesOf(queue);
        EXPECT_EQ(nodes.size(), model.size());
        // A difference in size is already reported above without stopping the test, so the loop
        // must stay within the shorter list.
        for (std::size_t i = 0; i < std::min(nodes.size(), model.size()); ++i) {
          EXPECT_EQ(nodes[i]->data, model[i].data) << "step " << step << " node " << i;
          EXPECT_EQ(nodes[i]->length, model[i].length);
          EXPECT_EQ(nodes[i]->level, model[i].level);
        }
      }
      ASSERT_EQ(queue.unlock(), 0u);
    }
    // Checked after each step, so a wrong count shows up at the operation that caused it.
    ASSERT_EQ(queue.count(), model.size());
    ASSERT_EQ(queue.highestCount(), highest);
  }
}

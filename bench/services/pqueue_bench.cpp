// PQueue with 4 writer threads and one reader, messages of mixed priorities,
// beside a plain FIFO of a mutex, a deque and a condition variable, under the
// same load in the same run. Each iteration moves 100,000 messages; items per
// second are messages.
//
// Deep: the writers write as fast as they can and outrun the reader, so the
// queue holds up to about 100,000 messages.
// Shallow: the reader keeps up, as a request queue normally runs: a writer
// waits while 64 messages are unread and the reader lets the waiting writers
// go on when it is down to 32, so the queue stays under 100 deep.
// Run with --benchmark_repetitions; the machine's load moves single runs a lot.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "zor/pqueue.h"

namespace {

constexpr int writerCount = 4;
constexpr long messagesPerWriter = 25000;
constexpr long shallowWindow = 64;

// The baseline: a FIFO without priorities.
class PlainFifo {
 public:
  void write(void* data) {
    {
      std::lock_guard guard(m_mutex);
      m_messages.push_back(data);
    }
    m_notEmpty.notify_one();
  }
  void* read() {
    std::unique_lock guard(m_mutex);
    m_notEmpty.wait(guard, [this] { return !m_messages.empty(); });
    void* data = m_messages.front();
    m_messages.pop_front();
    return data;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_notEmpty;
  std::deque<void*> m_messages;
};

enum class Depth { deep, shallow };

// Holds the writers back while shallowWindow messages are unread; one wake-up
// of the waiting writers per half window read.
class ShallowThrottle {
 public:
  explicit ShallowThrottle(Depth depth) : m_active(depth == Depth::shallow) {}

  void beforeWrite() {
    for (;;) {
      if (!m_active || m_unread.fetch_add(1) < shallowWindow) return;
      m_unread.fetch_sub(1);
      std::unique_lock guard(m_mutex);
      ++m_waiting;
      m_room.wait_for(guard, std::chrono::milliseconds(10),
                      [this] { return m_unread.load() < shallowWindow; });
      --m_waiting;
    }
  }

  void afterRead() {
    if (!m_active) return;
    if (m_unread.fetch_sub(1) - 1 != shallowWindow / 2 || m_waiting.load() == 0) return;
    std::lock_guard guard(m_mutex);
    m_room.notify_all();
  }

 private:
  const bool m_active;
  std::atomic<long> m_unread{0};
  std::atomic<int> m_waiting{0};
  std::mutex m_mutex;
  std::condition_variable m_room;
};

template <class Write, class Read>
void runWritersAndReader(benchmark::State& state, Depth depth, Write write, Read read) {
  for (auto _ : state) {
    ShallowThrottle throttle(depth);
    std::vector<std::thread> writers;
    for (int w = 0; w < writerCount; ++w)
      writers.emplace_back([&write, &throttle, w] {
        for (long i = 0; i < messagesPerWriter; ++i) {
          throttle.beforeWrite();
          write(reinterpret_cast<void*>(w * messagesPerWriter + i + 1), static_cast<unsigned char>(i % 16));
        }
      });
    for (long i = 0; i < writerCount * messagesPerWriter; ++i) {
      benchmark::DoNotOptimize(read());
      throttle.afterRead();
    }
    for (auto& writer : writers) writer.join();
  }
  state.SetItemsProcessed(state.iterations() * writerCount * messagesPerWriter);
}

void runPQueue(benchmark::State& state, Depth depth) {
  PQueue queue;
  runWritersAndReader(
      state, depth, [&queue](void* data, unsigned char priority) { queue.write(data, 0, priority); },
      [&queue] {
        void* data = nullptr;
        queue.read(&data, nullptr, nullptr);
        return data;
      });
  state.counters["highest_count"] = static_cast<double>(queue.highestCount());
}

void runFifo(benchmark::State& state, Depth depth) {
  PlainFifo fifo;
  runWritersAndReader(
      state, depth, [&fifo](void* data, unsigned char) { fifo.write(data); },
      [&fifo] { return fifo.read(); });
}

void PQueueDeep(benchmark::State& state) { runPQueue(state, Depth::deep); }
void FifoDeep(benchmark::State& state) { runFifo(state, Depth::deep); }
void PQueueShallow(benchmark::State& state) { runPQueue(state, Depth::shallow); }
void FifoShallow(benchmark::State& state) { runFifo(state, Depth::shallow); }

}  // namespace

// Wall-clock rate, and the rate per CPU second of all threads (steadier when
// other programs share the machine).
BENCHMARK(PQueueShallow)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FifoShallow)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PQueueDeep)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FifoDeep)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PQueueShallow)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FifoShallow)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PQueueDeep)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FifoDeep)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// PQueue with 4 writer threads and one reader, messages of mixed priorities,
// beside a plain FIFO of a mutex, a deque and a condition variable. Each
// iteration moves a fixed number of messages; items per second are messages.
// Run with --benchmark_repetitions; the machine's load moves single runs a lot.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "zor/pqueue.h"

namespace {

constexpr int writerCount = 4;
constexpr long messagesPerWriter = 25000;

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

template <class Write, class Read>
void runWritersAndReader(benchmark::State& state, Write write, Read read) {
  for (auto _ : state) {
    std::vector<std::thread> writers;
    for (int w = 0; w < writerCount; ++w)
      writers.emplace_back([&write, w] {
        for (long i = 0; i < messagesPerWriter; ++i)
          write(reinterpret_cast<void*>(w * messagesPerWriter + i + 1), static_cast<unsigned char>(i % 16));
      });
    for (long i = 0; i < writerCount * messagesPerWriter; ++i) benchmark::DoNotOptimize(read());
    for (auto& writer : writers) writer.join();
  }
  state.SetItemsProcessed(state.iterations() * writerCount * messagesPerWriter);
}

void PQueueFourWritersOneReader(benchmark::State& state) {
  PQueue queue;
  runWritersAndReader(
      state, [&queue](void* data, unsigned char priority) { queue.write(data, 0, priority); },
      [&queue] {
        void* data = nullptr;
        queue.read(&data, nullptr, nullptr);
        return data;
      });
  state.counters["highest_count"] = static_cast<double>(queue.highestCount());
}

void MutexDequeFifoBaseline(benchmark::State& state) {
  PlainFifo fifo;
  runWritersAndReader(
      state, [&fifo](void* data, unsigned char) { fifo.write(data); }, [&fifo] { return fifo.read(); });
}

}  // namespace

// Wall-clock rate, and the rate per CPU second of all threads (steadier when
// other programs share the machine).
BENCHMARK(PQueueFourWritersOneReader)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MutexDequeFifoBaseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PQueueFourWritersOneReader)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MutexDequeFifoBaseline)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

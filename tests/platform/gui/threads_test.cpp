// Sending and posting across threads: results, ordering, load, destroyed
// windows and exceptions.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "gui_fixture.h"
#include "tests/support/pump_until.h"
#include "zor/iexception.h"

namespace {
constexpr unsigned long kAdd = wmUser + 1;  // result: parameter1 + 1; counts
constexpr unsigned long kThrow = wmUser + 2;
constexpr unsigned long kSendBack = wmUser + 3;  // sends kAdd to the window in parameter1

class Worker : public IHandler {
 public:
  std::atomic<long> posted{0};
  long sent = 0;  // only touched on the window's thread

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    switch (event.eventId()) {
      case kAdd:
        if (event.parameter2().asUnsignedLong() == 1)
          ++posted;
        else
          ++sent;
        event.setResult(event.parameter1().asUnsignedLong() + 1);
        return true;
      case kThrow:
        throw IException("refused", 42);
      case kSendBack: {
        auto* other = static_cast<IWindow*>(event.parameter1().asPointer());
        event.setResult(other->sendEvent(kAdd, 10));
        return true;
      }
      default:
        return false;
    }
  }
};

// A window living on its own thread, which runs the loop until quit.
class WindowThread {
 public:
  WindowThread() {
    m_thread = std::thread([this] {
      ICanvas canvas(1, nullptr, nullptr, IRectangle(0, 0, 10, 10));
      worker.handleEventsFor(&canvas);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        window = &canvas;
      }
      m_ready.notify_all();
      zor::gui::run();
      std::lock_guard<std::mutex> lock(m_mutex);
      window = nullptr;
    });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [this] { return window != nullptr; });
  }
  ~WindowThread() {
    window->postEvent(wmQuit);
    m_thread.join();
  }
  Worker worker;
  IWindow* window = nullptr;

 private:
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::thread m_thread;
};
}  // namespace

class ThreadsTest : public GuiTest {};

TEST_F(ThreadsTest, SendWaitsForTheResultUnderLoad) {
  WindowThread target;
  constexpr int kThreads = 4;
  constexpr int kEach = 2000;
  std::atomic<int> wrong{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        unsigned long value = static_cast<unsigned long>(t * kEach + i);
        if (i % 2 == 0) {
          if (target.window->sendEvent(kAdd, value).asUnsignedLong() != value + 1) ++wrong;
        } else {
          target.window->postEvent(kAdd, value, 1UL);
        }
      }
    });
  }
  for (auto& s : senders) s.join();
  EXPECT_EQ(wrong.load(), 0);
  // Sends go ahead of queued posts, as on the platform, so the posts still
  // queued arrive after the senders are done: none may be lost.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (target.worker.posted.load() < kThreads * kEach / 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(target.worker.posted.load(), kThreads * kEach / 2);
}

TEST_F(ThreadsTest, ExceptionOfAHandlerReachesTheSender) {
  WindowThread target;
  try {
    target.window->sendEvent(kThrow);
    FAIL() << "no exception";
  } catch (const IException& e) {
    EXPECT_STREQ(e.text(), "refused");
    EXPECT_EQ(e.errorId(), 42UL);
  }
  EXPECT_EQ(target.window->sendEvent(kAdd, 5UL).asUnsignedLong(), 6UL);  // the loop goes on
}

TEST_F(ThreadsTest, TwoWindowThreadsSendingToEachOtherDoNotDeadlock) {
  WindowThread a;
  WindowThread b;
  std::atomic<int> wrong{0};
  auto pingPong = [&wrong](IWindow* from, IWindow* to) {
    for (int i = 0; i < 300; ++i)
      if (from->sendEvent(kSendBack, static_cast<const void*>(to)).asUnsignedLong() != 11UL) ++wrong;
  };
  std::thread t1(pingPong, a.window, b.window);
  std::thread t2(pingPong, b.window, a.window);
  t1.join();
  t2.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ThreadsTest, WindowDestroyedWhileEventsAreQueued) {
  // The window's thread is busy while another thread queues posts and a
  // send; then the window goes: the posts are dropped, the send returns 0.
  auto* canvas = new ICanvas(1, nullptr, nullptr, IRectangle(0, 0, 10, 10));
  Worker worker;
  worker.handleEventsFor(canvas);
  std::atomic<bool> queued{false};
  std::atomic<unsigned long> sendResult{99};
  std::atomic<bool> done{false};
  std::thread other([&] {
    for (int i = 0; i < 1000; ++i) canvas->postEvent(kAdd, 1UL, 1UL);
    queued = true;
    sendResult = canvas->sendEvent(kAdd, 1UL).asUnsignedLong();
    done = true;
  });
  while (!queued) std::this_thread::yield();
  canvas->destroy();
  // Whether the send was queued before or after the window went, it returns 0.
  EXPECT_TRUE(zor_test::pumpUntil([&] { return done.load(); }));
  other.join();
  EXPECT_EQ(worker.posted.load(), 0);
  EXPECT_EQ(sendResult.load(), 0UL);
  delete canvas;
}

TEST_F(ThreadsTest, SendToAThreadThatEndedReturnsZero) {
  IWindow* window = nullptr;
  std::thread t([&window] { window = new ICanvas(1, nullptr, nullptr, IRectangle(0, 0, 10, 10)); });
  t.join();
  EXPECT_EQ(window->sendEvent(kAdd, 1UL).asUnsignedLong(), 0UL);
  window->postEvent(kAdd);  // dropped
  // The window object outlived its thread; deleting it is still allowed.
  std::thread([window] {}).join();
  delete window;
}

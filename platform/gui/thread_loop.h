// ThreadLoop: the event loop of one thread, created on first use. It owns
// the queue of events posted and sent to the thread's windows (the only
// state shared between threads, under one mutex), the registry of the
// thread's live windows, its top-level windows, work deferred until the
// queued events are done, and the thread's backend.
//
// Wake-ups: posting wakes the thread only when its queue was empty, so a
// burst of posts costs one wake-up; a send wakes it once and is woken once
// by the reply. A thread waiting for the reply to a send carries out sends
// addressed to its own windows meanwhile, so two threads sending to each
// other do not deadlock. When the thread ends, queued sends return 0 and
// later posts and sends are dropped. Internal.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zor {

class IEvent;
class IWindow;

}  // namespace zor

namespace zor::gui::detail {
class Backend;

class ThreadLoop : public std::enable_shared_from_this<ThreadLoop> {
 public:
  ThreadLoop();
  ThreadLoop(const ThreadLoop&) = delete;
  ThreadLoop& operator=(const ThreadLoop&) = delete;
  ~ThreadLoop();

  static ThreadLoop& current();
  static std::shared_ptr<ThreadLoop> currentShared();
  bool isOwnerThread() const { return std::this_thread::get_id() == m_owner; }

  // Any thread.
  bool post(std::uint64_t handle, unsigned long eventId, unsigned long parameter1, unsigned long parameter2);
  // From another thread: waits for the window's thread; false when the
  // event was dropped. A handler's exception is thrown again here.
  bool send(std::uint64_t handle, IEvent& event);
  bool runLater(std::function<void()> work);
  void wake();

  // Owner thread.
  void registerWindow(IWindow* window);
  void unregisterWindow(IWindow* window);
  IWindow* findWindow(std::uint64_t handle) const;
  IWindow* findOwnedWindow(const IWindow* owner, unsigned long id) const;
  void addTopLevel(IWindow* window);
  void removeTopLevel(IWindow* window);
  const std::vector<IWindow*>& topLevels() const { return m_topLevels; }
  void defer(std::function<void()> work);
  void deleteLater(IWindow* window);
  Backend& backend();
  bool hasBackend() const { return m_backend != nullptr; }
  // Runs until idle or the deadline; returns whether it became idle.
  bool processPending(std::chrono::steady_clock::time_point deadline);
  void run();
  // Runs the loop (as run does) until done() is true; used by modal dialogs.
  void runUntil(const std::function<bool()>& done);
  void quit() { m_quit = true; }
  // Dispatches, writing a handler's exception to standard error.
  void dispatchSafely(IWindow* window, IEvent& event);
  bool paintAll();

  IWindow* focus = nullptr;
  IWindow* capture = nullptr;

 private:
  struct Posted {
    std::uint64_t handle;
    unsigned long eventId, parameter1, parameter2;
    std::function<void()> work;
  };
  struct SendRequest {
    IEvent* event;
    std::shared_ptr<ThreadLoop> waiter;
    std::exception_ptr error;
    std::atomic<bool> done{false};
    bool delivered = false;
  };
  struct Sent {
    std::uint64_t handle;
    SendRequest* request;
  };

  bool pushAndWake(Posted* posted, Sent* sent);
  bool drainQueue();
  bool handleSends();
  void complete(SendRequest* request, bool delivered);
  bool runDeferred();
  void waitForWork(int timeoutMilliseconds, bool includeBackend);
  void waitForReply(SendRequest& request);
  void close();

  std::thread::id m_owner;
  int m_eventFd = -1;
  std::mutex m_mutex;
  std::deque<Posted> m_posted;
  std::deque<Sent> m_sent;
  bool m_closed = false;

  std::unordered_map<std::uint64_t, IWindow*> m_windows;
  std::vector<IWindow*> m_topLevels;
  std::vector<std::function<void()>> m_deferred;
  std::vector<IWindow*> m_toDelete;
  std::unique_ptr<Backend> m_backend;
  bool m_quit = false;

  friend struct LoopHolder;
};
}  // namespace zor::gui::detail

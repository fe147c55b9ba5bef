// ThreadLoop: queue, registry and event loop of one thread.
#include "thread_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <typeinfo>

#include "backend.h"
#include "top_level.h"
#include "zor/gui/iwindow.h"
#include "zor/iexception.h"

namespace zor::gui::detail {

// Gives each thread that asks for it a loop, created on first use, which carries events to windows
// by handle. Other threads add to the posted and sent queues under the mutex and wake the loop
// through an eventfd. The owner thread drains the queues, runs deferred work, deletes doomed
// windows, paints when nothing else was done, and then sleeps. A send blocks its caller until the
// target has completed the request, and the caller answers sends to its own windows meanwhile.
// When the thread ends, its holder closes the loop, so later posts fail and waiting senders are
// released.
struct LoopHolder {
  std::shared_ptr<ThreadLoop> loop = std::make_shared<ThreadLoop>();
  ~LoopHolder() { loop->close(); }
};

namespace {
LoopHolder& holder() {
  thread_local LoopHolder h;
  return h;
}
}  // namespace

ThreadLoop::ThreadLoop() : m_owner(std::this_thread::get_id()) {
  // Non-blocking, so neither wake nor the reads that reset the counter can hang.
  m_eventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_eventFd < 0) throw IException("ThreadLoop: eventfd failed");
}

ThreadLoop::~ThreadLoop() {
  m_backend.reset();
  if (m_eventFd >= 0) ::close(m_eventFd);
}

ThreadLoop& ThreadLoop::current() { return *holder().loop; }
std::shared_ptr<ThreadLoop> ThreadLoop::currentShared() { return holder().loop; }

void ThreadLoop::wake() {
  std::uint64_t one = 1;
  ssize_t written = ::write(m_eventFd, &one, sizeof one);
  (void)written;  // a full counter already means "wake up"
}

bool ThreadLoop::pushAndWake(Posted* posted, Sent* sent) {
  bool wasEmpty;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed) return false;
    wasEmpty = m_posted.empty() && m_sent.empty();
    if (posted) m_posted.push_back(std::move(*posted));
    if (sent) m_sent.push_back(*sent);
  }
  // An item already queued has brought its own wake-up, so the first one is enough. The owner
  // thread needs none, because run and runUntil look at the queues again before they sleep.
  if (wasEmpty && !isOwnerThread()) wake();
  return true;
}

bool ThreadLoop::post(std::uint64_t handle, unsigned long eventId, unsigned long parameter1,
                      unsigned long parameter2) {
  Posted item{handle, eventId, parameter1, parameter2, {}};
  return pushAndWake(&item, nullptr);
}

bool ThreadLoop::runLater(std::function<void()> work) {
  // Handle and event id are unused here; drainQueue recognises the item by its work.
  Posted item{0, 0, 0, 0, std::move(work)};
  return pushAndWake(&item, nullptr);
}

bool ThreadLoop::send(std::uint64_t handle, IEvent& event) {
  std::shared_ptr<ThreadLoop> waiter = currentShared();
  // The request lives on this stack and the target holds a pointer to it, so this call must not
  // return before done is set. Sending to a window of the same thread also works, because
  // waitForReply serves this thread's own queue.
  SendRequest request;
  request.event = &event;
  request.waiter = waiter;
  Sent item{handle, &request};
  if (!pushAndWake(nullptr, &item)) return false;
  waiter->waitForReply(request);
  if (request.error) std::rethrow_exception(request.error);
  return request.delivered;
}

void ThreadLoop::complete(SendRequest* request, bool delivered) {
  request->delivered = delivered;
  std::shared_ptr<ThreadLoop> waiter = request->waiter;  // the request dies once done is seen
  // The release pairs with the acquire in waitForReply, so the sender sees delivered and error
  // once it sees done.
  request->done.store(true, std::memory_order_release);
  waiter->wake();
}

void ThreadLoop::waitForReply(SendRequest& request) {
  while (!request.done.load(std::memory_order_acquire)) {
    // Serving incoming sends while waiting keeps two threads that send to each other from blocking
    // forever. Posted events stay queued until later.
    handleSends();
    if (request.done.load(std::memory_order_acquire)) break;
    // The limit matters: pushAndWake gives no wake-up when posted events are already queued, so a
    // send arriving behind them is found at the next timeout.
    waitForWork(100, false);
  }
}

bool ThreadLoop::handleSends() {
  std::deque<Sent> sent;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Taken out under the lock and dispatched without it, so a handler can post or send again.
    sent.swap(m_sent);
  }
  for (Sent& item : sent) {
    IWindow* window = findWindow(item.handle);
    if (window == nullptr || !window->isValid()) {
      complete(item.request, false);
      continue;
    }
    try {
      window->dispatch(*item.request->event);
    } catch (...) {
      // The exception travels to the sender, which rethrows it in send. The request is completed
      // either way, or the sender would wait on.
      item.request->error = std::current_exception();
    }
    complete(item.request, true);
  }
  return !sent.empty();
}

bool ThreadLoop::drainQueue() {
  bool did = handleSends();
  std::deque<Posted> posted;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Events posted by these handlers land in the emptied queue and wait for the next round. A
    // quit sets the flag, but the rest of this batch is still handled.
    posted.swap(m_posted);
  }
  for (Posted& item : posted) {
    if (item.work) {
      try {
        item.work();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "ThreadLoop: exception in deferred work: %s\n", e.what());
      }
      continue;
    }
    if (item.eventId == wmQuit) {
      m_quit = true;
      continue;
    }
    IWindow* window = findWindow(item.handle);
    if (window == nullptr || !window->isValid()) continue;  // destroyed meanwhile: dropped
    IEvent event(window, item.eventId, item.parameter1, item.parameter2);
    dispatchSafely(window, event);
  }
  return did || !posted.empty();
}

// Reports a handler's exception on stderr and goes on, so one failing event does not end the loop.
// Sent events bypass this, as their exceptions belong to the sender.
void ThreadLoop::dispatchSafely(IWindow* window, IEvent& event) {
  try {
    window->dispatch(event);
  } catch (const IException& e) {
    std::fprintf(stderr, "IWindow: event 0x%lx, Exc: %s\n", event.eventId(), e.text());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "IWindow: event 0x%lx, exception: %s\n", event.eventId(), e.what());
  } catch (...) {
    std::fprintf(stderr, "IWindow: event 0x%lx, unknown exception\n", event.eventId());
  }
}

void ThreadLoop::registerWindow(IWindow* window) { m_windows[window->handle()] = window; }

void ThreadLoop::unregisterWindow(IWindow* window) {
  m_windows.erase(window->handle());
  // Focus and capture are raw pointers, so they must not outlive the window's registration.
  if (focus == window) focus = nullptr;
  if (capture == window) capture = nullptr;
}

IWindow* ThreadLoop::findWindow(std::uint64_t handle) const {
  auto it = m_windows.find(handle);
  return it == m_windows.end() ? nullptr : it->second;
}

IWindow* ThreadLoop::findOwnedWindow(const IWindow* owner, unsigned long id) const {
  if (IWindow* child = owner->childWithId(id)) return child;
  for (const auto& entry : m_windows)
    if (entry.second->owner() == owner && entry.second->id() == id) return entry.second;
  return nullptr;
}

void ThreadLoop::addTopLevel(IWindow* window) { m_topLevels.push_back(window); }

void ThreadLoop::removeTopLevel(IWindow* window) { std::erase(m_topLevels, window); }

// m_deferred and m_toDelete have no lock and belong to the owner thread; other threads use
// runLater.
void ThreadLoop::defer(std::function<void()> work) { m_deferred.push_back(std::move(work)); }

void ThreadLoop::deleteLater(IWindow* window) { m_toDelete.push_back(window); }

Backend& ThreadLoop::backend() {
  // Made on first use, so a loop that never needs a backend runs on its queues alone.
  if (!m_backend) m_backend = makeBackend(*this);
  return *m_backend;
}

bool ThreadLoop::runDeferred() {
  bool did = false;
  // Repeats because deferred work may defer more. Deletion comes after all of it, so the work can
  // still use windows that are waiting to be deleted.
  while (!m_deferred.empty()) {
    std::vector<std::function<void()>> work;
    work.swap(m_deferred);
    for (auto& w : work) {
      try {
        w();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "ThreadLoop: exception in deferred work: %s\n", e.what());
      }
    }
    did = true;
  }
  std::vector<IWindow*> doomed;
  doomed.swap(m_toDelete);
  for (IWindow* window : doomed) delete window;
  return did || !doomed.empty();
}

bool ThreadLoop::paintAll() {
  bool did = false;
  // A copy, so that a paint handler adding or removing a top-level window does not disturb the
  // iteration.
  std::vector<IWindow*> tops = m_topLevels;
  for (IWindow* top : tops) {
    TopLevel* data = top->topLevelData();
    if (data == nullptr) continue;
    if (data->needsPaint() && paintTopLevel(*data)) did = true;
    if (!cairo_region_is_empty(data->unpresented)) {
      cairo_rectangle_int_t r;
      // One bounding rectangle is presented: areas of 10 by 10 at (0, 0) and (50, 50) become 60 by
      // 60 at (0, 0). The region is reset even if the window is hidden.
      cairo_region_get_extents(data->unpresented, &r);
      cairo_region_destroy(data->unpresented);
      data->unpresented = cairo_region_create();
      if (top->isVisible()) backend().present(*data, IRectangle(IPoint(r.x, r.y), ISize(r.width, r.height)));
    }
  }
  if (m_backend) m_backend->flush();
  return did;
}

bool ThreadLoop::processPending(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    bool did = false;
    if (m_backend && m_backend->pumpEvents()) did = true;
    if (drainQueue()) did = true;
    if (runDeferred()) did = true;
    // Painting waits for a round without other work, so a burst of events leads to one paint and
    // not many.
    if (!did && paintAll()) did = true;
    if (!did || m_quit) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
}

void ThreadLoop::waitForWork(int timeoutMilliseconds, bool includeBackend) {
  pollfd fds[2];
  nfds_t count = 0;
  fds[count++] = pollfd{m_eventFd, POLLIN, 0};
  if (includeBackend && m_backend) {
    m_backend->flush();
    // Asked before sleeping, since events the backend already holds need not make its descriptor
    // readable.
    if (m_backend->hasPendingEvents()) return;
    if (m_backend->waitsAlongside()) {
      if (m_backend->waitAlongside(m_eventFd, timeoutMilliseconds)) {
        std::uint64_t value;
        ssize_t got = ::read(m_eventFd, &value, sizeof value);
        (void)got;
      }
      return;
    }
    int fd = m_backend->fileDescriptor();
    if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
  }
  if (::poll(fds, count, timeoutMilliseconds) > 0 && (fds[0].revents & POLLIN)) {
    std::uint64_t value;
    // Reading resets the counter; otherwise later polls would return at once. Backend events are
    // left for pumpEvents in the next round.
    ssize_t got = ::read(m_eventFd, &value, sizeof value);
    (void)got;
  }
}

void ThreadLoop::run() {
  m_quit = false;
  while (!m_quit) {
    processPending(std::chrono::steady_clock::time_point::max());
    if (m_quit) break;
    bool pending;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Catches items queued since the last drain, including the owner's own, which bring no
      // wake-up. An item pushed by another thread after this check finds the queues empty and
      // wakes the poll.
      pending = !m_posted.empty() || !m_sent.empty();
    }
    if (!pending && m_deferred.empty()) waitForWork(-1, true);
  }
  // Cleared again, so a quit that ends a nested run does not also end the run around it.
  m_quit = false;
}

void ThreadLoop::runUntil(const std::function<bool()>& done) {
  while (!done()) {
    // The 50 ms deadline lets done be asked again even when work keeps arriving; the 100 ms wait
    // does the same when nothing arrives.
    processPending(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    if (done()) break;
    bool pending;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      pending = !m_posted.empty() || !m_sent.empty();
    }
    if (!pending && m_deferred.empty()) waitForWork(100, true);
  }
}

void ThreadLoop::close() {
  std::deque<Sent> sent;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set under the lock that pushAndWake takes, so no send can enter the queue after it has been
    // emptied here and be left unanswered.
    m_closed = true;
    sent.swap(m_sent);
    m_posted.clear();
  }
  for (Sent& item : sent) complete(item.request, false);
  std::vector<IWindow*> doomed;
  doomed.swap(m_toDelete);
  for (IWindow* window : doomed) delete window;
}
}  // namespace zor::gui::detail

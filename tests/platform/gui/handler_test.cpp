// Handler order, default processing, throwing handlers and detaching.
#include <string>

#include "gui_fixture.h"
#include "zor/iexception.h"

namespace {
// Recorder, Thrower and Counter react to this id alone, so other events a window receives cannot
// disturb their logs and counts.
constexpr unsigned long kPing = wmUser + 1;

// Records its name for every kPing and handles it when told to.
class Recorder : public IHandler {
 public:
  // The log is kept by reference: several recorders append to one string, which then shows the
  // order they were asked in. It must outlive them.
  Recorder(std::string name, std::string& log, bool handles)
      : m_name(std::move(name)), m_log(log), m_handles(handles) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != kPing) return false;
    m_log += m_name;
    // The name's length tells the sender who handled the event: "a" answers 1, "ccc" would answer
    // 3.
    if (m_handles) event.setResult(m_name.size());
    // Returning false passes the event on to the next handler, although the name is already
    // logged.
    return m_handles;
  }

 private:
  std::string m_name;
  std::string& m_log;
  bool m_handles;
};

class Thrower : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    // Only a first parameter of 1 throws, so a second ping with 2 passes through to the handler
    // behind.
    if (event.eventId() == kPing && event.parameter1().asUnsignedLong() == 1)
      throw IException("broken handler");
    return false;
  }
};

class Counter : public IHandler {
 public:
  int count = 0;

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() == kPing) ++count;
    return event.eventId() == kPing;
  }
};
}  // namespace

class HandlerTest : public GuiTest {};

TEST_F(HandlerTest, MostRecentlyAttachedIsAskedFirst) {
  ICanvas canvas(1, nullptr, nullptr, IRectangle(0, 0, 50, 50));
  std::string log;
  Recorder a("a", log, true), b("bb", log, false), c("ccc", log, false);
  // The one recorder that handles the ping is attached first and so asked last. The others pass it
  // on, which gives "ccc", "bb", "a".
  a.handleEventsFor(&canvas);
  b.handleEventsFor(&canvas);
  c.handleEventsFor(&canvas);
  EXPECT_EQ(canvas.sendEvent(kPing).asUnsignedLong(), 1UL);
  EXPECT_EQ(log, "cccbba");
  log.clear();
  b.disable();
  c.stopHandlingEventsFor(&canvas);
  canvas.sendEvent(kPing);
  EXPECT_EQ(log, "a");
}

TEST_F(HandlerTest, UnhandledEventsGoToDefaultProcessing) {
  // Keys nobody takes go on to the owner.
  ICanvas owner(1, nullptr, nullptr, IRectangle(0, 0, 50, 50));
  ICanvas child(2, &owner, &owner, IRectangle(0, 0, 10, 10));
  struct Keys : IKeyboardHandler {
    int seen = 0;
    bool virtualKeyPress(IKeyboardEvent& e) override {
      seen = e.key();
      return true;
    }
  } keys;
  keys.handleEventsFor(&owner);
  // The key goes to the child, which has no handler, and is seen by the one on its owner.
  zor::gui::keyPress(&child, IKeyboardEvent::down, false, false);
  EXPECT_EQ(keys.seen, IKeyboardEvent::down);
}

TEST_F(HandlerTest, ThrowingHandlerDoesNotStopTheLoop) {
  ICanvas canvas(1, nullptr, nullptr, IRectangle(0, 0, 50, 50));
  Counter counter;
  Thrower thrower;
  // Counter is attached before Thrower and therefore asked after it. The ping with 1 never gets to
  // it, the ping with 2 does, hence a count of 1.
  counter.handleEventsFor(&canvas);
  thrower.handleEventsFor(&canvas);
  canvas.postEvent(kPing, 1);  // throws in the loop: written to standard error
  canvas.postEvent(kPing, 2);
  // Posting only queues the pings; they are dispatched inside settle(), so capturing has to begin
  // before it.
  testing::internal::CaptureStderr();
  settle();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("broken handler"), std::string::npos);
  EXPECT_EQ(counter.count, 1);
  // Sent on the window's own thread, the exception reaches the sender.
  EXPECT_THROW(canvas.sendEvent(kPing, 1), IException);
}

TEST_F(HandlerTest, DestroyingDetachesHandlersAndChildren) {
  // The parent is on the heap so that it can be destroyed, queried and then deleted while the
  // child object still exists.
  auto* parent = new ICanvas(1, nullptr, nullptr, IRectangle(0, 0, 50, 50));
  ICanvas child(2, parent, parent, IRectangle(0, 0, 10, 10));
  int destroyed = 0;
  struct Destroy : IHandler {
    int& n;
    explicit Destroy(int& count) : n(count) {}
    bool dispatchHandlerEvent(IEvent& e) override {
      if (e.eventId() == wmDestroy) ++n;
      return false;
    }
  } watcher(destroyed);
  watcher.handleEventsFor(parent);
  watcher.handleEventsFor(&child);
  Counter counter;
  counter.handleEventsFor(&child);
  parent->destroy();
  // One wmDestroy for the parent and one for the child, which goes down with it.
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(parent->isValid());
  EXPECT_FALSE(child.isValid());
  // Sending to a destroyed window is allowed: it answers 0 and asks no handler.
  EXPECT_EQ(child.sendEvent(kPing).asUnsignedLong(), 0UL);
  EXPECT_EQ(counter.count, 0);
  delete parent;
}

TEST_F(HandlerTest, DeletedHandlerLeavesItsWindows) {
  ICanvas canvas(1, nullptr, nullptr, IRectangle(0, 0, 50, 50));
  std::string log;
  Recorder keep("k", log, false);
  keep.handleEventsFor(&canvas);
  {
    // Attached last and handling the ping, this recorder would be asked first and leave "g" in the
    // log if it were still attached after its scope ends.
    Recorder gone("g", log, true);
    gone.handleEventsFor(&canvas);
  }
  canvas.sendEvent(kPing);
  EXPECT_EQ(log, "k");
}

TEST_F(HandlerTest, PostedEventsForDestroyedWindowsAreDropped) {
  auto* canvas = new ICanvas(1, nullptr, nullptr, IRectangle(0, 0, 50, 50));
  Counter counter;
  counter.handleEventsFor(canvas);
  for (int i = 0; i < 10; ++i) canvas->postEvent(kPing);
  delete canvas;
  // Ten pings are still queued for a window that is already deleted, and running the loop must
  // neither deliver them nor fail.
  settle();
  EXPECT_EQ(counter.count, 0);
}

// Waiting in window tests: runs the calling thread's GUI event loop until a
// condition holds. processEvents returns as soon as the loop is idle, so the
// waiting for other threads (a feed, a timer, another client) is done here,
// in short sleeps between the rounds. Call it on the window thread.
#pragma once

#include <chrono>
#include <thread>

#include "zor/gui_testing.h"

namespace zor_test {

// Runs the event loop until condition() holds or the limit has passed;
// answers condition(). The default is generous: the machine may be loaded.
template <typename Condition>
bool pumpUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition() && std::chrono::steady_clock::now() < deadline) {
    if (zor::gui::processEvents(10)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

}  // namespace zor_test

// Waiting in tests for something another thread or process brings about.
#pragma once

#include <chrono>
#include <thread>

namespace zor_test {

// Checks predicate every millisecond until it holds (true) or the seconds have
// passed (false). The default is generous: the machine may be loaded.
template <typename Predicate>
bool waitFor(Predicate predicate, int seconds = 60) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace zor_test

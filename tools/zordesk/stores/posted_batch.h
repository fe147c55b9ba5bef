// PostedBatch: work handed from another thread to a window thread in
// batches. The first item of a batch tells the caller to post one event;
// the window thread, handling it, takes every item queued by then. A busy
// producer so wakes the window thread once a batch, not once an item.
//
// Threads: push on any thread, take on the window thread; one mutex.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

template <typename Item>
class PostedBatch {
 public:
  // Queues an item; true when it starts a batch (post the event then).
  bool push(Item item) {
    std::lock_guard<std::mutex> lock(m_mutex);
    bool first = m_items.empty();
    m_items.push_back(std::move(item));
    return first;
  }
  std::vector<Item> take() {
    std::vector<Item> items;
    std::lock_guard<std::mutex> lock(m_mutex);
    items.swap(m_items);
    return items;
  }

 private:
  std::mutex m_mutex;
  std::vector<Item> m_items;
};

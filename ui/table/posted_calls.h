// PostedCalls: the argument blocks of a table's posted operations
// (refreshRow, refreshCell, showRow, selectRow, deselectRow without flags
// bit 2) between the posting thread and the table window's thread.
//
// A posting thread allocates a block, links it here and posts a command
// event carrying its address; it never waits for the window thread. The
// window thread takes the block out when it carries the call out and frees
// it. Blocks whose events are still queued when the table is destroyed are
// freed by close(); their events are then dropped by the event loop (the
// window is gone) without their blocks being touched. One mutex guards the
// links; it is held only to link, unlink or free. Internal to ZORUIL.
//
// Repaints are coalesced: a refreshRow or refreshCell posted while the same
// repaint is still queued (not yet begun) adds nothing, since the queued one
// will paint the row as it is when it runs. A feed that refreshes rows faster
// than the window thread paints them therefore never grows the queue beyond
// one event per row on screen.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace zor {

class bColumn;
class IWindow;

}  // namespace zor

namespace zor::ui::detail {

// Arguments of the send-or-post operations; on the caller's stack when sent,
// on the heap (linked in PostedCalls) when posted.
struct RowCall {
  unsigned long command = 0;
  long row = 0;
  bColumn* column = nullptr;
  int flags = 0;
  bool posted = false;
  RowCall* previous = nullptr;
  RowCall* next = nullptr;
};

class PostedCalls {
 public:
  PostedCalls();
  ~PostedCalls();
  PostedCalls(const PostedCalls&) = delete;
  PostedCalls& operator=(const PostedCalls&) = delete;

  // Any thread: queues the call as a command event to the window. Dropped
  // (and nothing allocated kept) once the table is closing.
  void post(const IWindow& window, unsigned long command, long row, bColumn* column, int flags);
  // Window thread: unlinks a posted block; the caller owns it from now on.
  std::unique_ptr<RowCall> take(RowCall* block);
  // Window thread, while the table is destroyed: frees the queued blocks and
  // refuses later posts.
  void close();

 private:
  struct RepaintKey {
    unsigned long command;
    long row;
    const bColumn* column;
    friend bool operator==(const RepaintKey&, const RepaintKey&) = default;
  };
  struct RepaintKeyHash {
    std::size_t operator()(const RepaintKey& key) const;
  };
  static bool isRepaint(unsigned long command);
  void unlink(RowCall* block);

  std::mutex m_mutex;
  RowCall m_head;  // sentinel of a circular list
  bool m_closed = false;
  std::unordered_set<RepaintKey, RepaintKeyHash> m_queuedRepaints;
};
}  // namespace zor::ui::detail

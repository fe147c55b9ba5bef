// PostedCalls: argument blocks of posted table operations.
#include "posted_calls.h"

#include <functional>

#include "zor/gui/iwindow.h"
#include "zor/ui/btable.h"

namespace zor::ui::detail {

PostedCalls::PostedCalls() { m_head.previous = m_head.next = &m_head; }

PostedCalls::~PostedCalls() { close(); }

bool PostedCalls::isRepaint(unsigned long command) {
  return command == btcRefreshRow || command == btcRefreshCell;
}

std::size_t PostedCalls::RepaintKeyHash::operator()(const RepaintKey& key) const {
  std::size_t h = std::hash<long>()(key.row);
  h ^= std::hash<const void*>()(key.column) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h ^ key.command;
}

void PostedCalls::post(const IWindow& window, unsigned long command, long row, bColumn* column, int flags) {
  // The event is posted under the lock so that close(), which the table's
  // destructor calls while its window still exists, either sees the block
  // linked or keeps the post from happening at all.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_closed) return;
  if (isRepaint(command) && !m_queuedRepaints.insert(RepaintKey{command, row, column}).second) return;
  auto* block = new RowCall;
  block->command = command;
  block->row = row;
  block->column = column;
  block->flags = flags;
  block->posted = true;
  block->previous = m_head.previous;
  block->next = &m_head;
  m_head.previous->next = block;
  m_head.previous = block;
  window.postEvent(wmCommand, command, static_cast<const void*>(block));
}

void PostedCalls::unlink(RowCall* block) {
  if (isRepaint(block->command))
    m_queuedRepaints.erase(RepaintKey{block->command, block->row, block->column});
  block->previous->next = block->next;
  block->next->previous = block->previous;
  block->previous = block->next = nullptr;
}

std::unique_ptr<RowCall> PostedCalls::take(RowCall* block) {
  std::lock_guard<std::mutex> lock(m_mutex);
  unlink(block);
  return std::unique_ptr<RowCall>(block);
}

void PostedCalls::close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_closed = true;
  while (m_head.next != &m_head) {
    RowCall* block = m_head.next;
    unlink(block);
    delete block;
  }
}
}  // namespace zor::ui::detail

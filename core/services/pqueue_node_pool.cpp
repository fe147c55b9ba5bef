// PQueue::NodePool (see pqueue_node_pool.h).
#include "pqueue_node_pool.h"

#include <algorithm>
#include <new>

namespace zor {

PQueue::NodePool::~NodePool() {
  while (m_blocks) {
    Block* next = m_blocks->next;
    delete m_blocks;
    m_blocks = next;
  }
}

// Pushed in reverse, so that the nodes of a block are taken in address order.
void PQueue::NodePool::addSpares(Block* block) {
  for (unsigned i = nodesPerBlock; i-- > 0;) m_spares.push_back(&block->nodes[i]);
}

PQueue::Node* PQueue::NodePool::take() {
  if (m_spares.empty()) {
    Block* block = new (std::nothrow) Block;
    if (!block) return nullptr;
    try {
      // Room for every node of every block, so giveBack never allocates;
      // grown by doubling, not by one block, or a deep queue would copy the
      // whole stack again for every block.
      std::size_t needed = (m_blockCount + 1) * nodesPerBlock;
      if (m_spares.capacity() < needed) m_spares.reserve(std::max(needed, 2 * m_spares.capacity()));
    } catch (const std::bad_alloc&) {
      delete block;
      return nullptr;
    }
    block->next = m_blocks;
    m_blocks = block;
    ++m_blockCount;
    addSpares(block);
  }
  Node* node = m_spares.back();
  m_spares.pop_back();
  return node;
}

// Cannot fail: the stack has room for every node of every block.
void PQueue::NodePool::giveBack(Node* node) { m_spares.push_back(node); }

void PQueue::NodePool::trimWhileEmpty() {
  if (m_blockCount <= keptBlocks) return;
  Block* kept = m_blocks;
  for (unsigned long i = 1; i < keptBlocks; ++i) kept = kept->next;
  Block* surplus = kept->next;
  kept->next = nullptr;
  m_blockCount = keptBlocks;
  while (surplus) {
    Block* next = surplus->next;
    delete surplus;
    surplus = next;
  }
  m_spares.clear();
  m_spares.shrink_to_fit();
  m_spares.reserve(keptBlocks * nodesPerBlock);  // no larger than before: cannot fail
  for (Block* block = m_blocks; block; block = block->next) addSpares(block);
}

}  // namespace zor

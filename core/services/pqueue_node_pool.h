// PQueue::NodePool: the nodes of one queue, carved from blocks of
// nodesPerBlock so that a busy queue goes to the allocator once per block,
// not once per message, and the nodes of successive messages lie together.
// Nodes of read messages are given back and used again. When the queue runs
// empty, blocks beyond keptBlocks are released, so a burst does not hold its
// memory for ever. Internal to ZORSTD; called with the list mutex held.
#pragma once

#include <vector>

#include "zor/pqueue.h"

namespace zor {

class PQueue::NodePool {
 public:
  static constexpr unsigned nodesPerBlock = 128;
  static constexpr unsigned long keptBlocks = 4;

  NodePool() = default;
  ~NodePool();  // releases every node, queued or spare
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // A node for a message; null when no memory is left.
  Node* take();
  void giveBack(Node* node);
  // Releases the blocks beyond keptBlocks; only while no node is queued.
  void trimWhileEmpty();

 private:
  struct Block {
    Block* next;
    Node nodes[nodesPerBlock];
  };

  void addSpares(Block* block);

  Block* m_blocks = nullptr;
  unsigned long m_blockCount = 0;
  // Free nodes as a stack of pointers: taking one reads this array, not the
  // node, which another thread may have written last.
  std::vector<Node*> m_spares;
};

}  // namespace zor

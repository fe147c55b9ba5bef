// LinkTable (link_table.h).
#include "link_table.h"

namespace marketd {

// Entries stand in order of arrival, so the first unpaired one with a matching key is the oldest.
// Pairing only marks an entry; it stays in the list until removeDataLink() is called for its link.
void LinkTable::addDataLink(const std::string& key, DataLink link) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_entries.push_back(Entry{key, link, false});
}

void LinkTable::removeDataLink(DataLink link) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_entries.remove_if(
      [&](const Entry& e) { return e.link.server == link.server && e.link.clientId == link.clientId; });
}

std::optional<DataLink> LinkTable::takeWaiting(const std::string& key) {
  for (Entry& entry : m_entries) {
    if (!entry.paired && entry.key == key) {
      entry.paired = true;
      return entry.link;
    }
  }
  return std::nullopt;
}

std::optional<DataLink> LinkTable::pairRequestLink(const std::string& key) {
  std::lock_guard<std::mutex> lock(m_lock);
  return takeWaiting(key);
}

std::optional<DataLink> LinkTable::pairOrWait(const std::string& key, DataLink link) {
  // One lock covers both the search and the insertion; otherwise two links with the same key could
  // both find nothing and both wait.
  std::lock_guard<std::mutex> lock(m_lock);
  std::optional<DataLink> waiting = takeWaiting(key);
  if (!waiting) m_entries.push_back(Entry{key, link, false});
  return waiting;
}

}  // namespace marketd

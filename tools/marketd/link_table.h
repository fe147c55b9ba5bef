// LinkTable: which data link the replies of a request link go to.
//
// A session opens its data link, identifies it, then opens and identifies
// its request link. The table keeps the identified data links that wait for
// their request link, keyed by client number and peer host; a request link
// takes the oldest waiting data link of its key. Two sessions of one host
// with the same client number that identify at the very same moment can be
// crossed; the identification message carries nothing that would tell them
// apart. All operations may be called from any client thread.
#pragma once

#include <list>
#include <mutex>
#include <optional>
#include <string>

#include "zor/connect.h"

namespace marketd {

struct DataLink {
  ConnServer* server = nullptr;
  unsigned long clientId = 0;
};

class LinkTable {
 public:
  // A data link that waits for its request link.
  void addDataLink(const std::string& key, DataLink link);
  // Forgets a data link (its client has gone).
  void removeDataLink(DataLink link);
  // The oldest waiting data link of the key, now taken by a request link.
  std::optional<DataLink> pairRequestLink(const std::string& key);
  // On the control port: pairs with a waiting data link when there is one,
  // else registers the link as a data link (and answers none).
  std::optional<DataLink> pairOrWait(const std::string& key, DataLink link);

 private:
  struct Entry {
    std::string key;
    DataLink link;
    bool paired;
  };
  std::optional<DataLink> takeWaiting(const std::string& key);  // lock held

  std::mutex m_lock;
  std::list<Entry> m_entries;
};

}  // namespace marketd

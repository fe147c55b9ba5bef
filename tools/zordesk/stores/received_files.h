// ReceivedFiles: the list of files the broadcast receiver (SATFEED) delivered,
// found by scanning its delivery root for regular files that are new or
// changed since the previous scan. The receiver's working files (recdat/,
// TRANSA/, test.*) and temporary names are not deliveries and are skipped.
//
// Threads: scan runs on the broadcast thread; the window reads entries on
// its own thread. One mutex; the observer is called under it and must only post.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct ReceivedFile {
  std::string name;         // relative to the delivery root
  long long size = 0;       // bytes
  std::tm time{};           // when the scan found it (local clock)
  std::string destination;  // the directory it was delivered to, relative to the root ("." for the root)
};

class ReceivedFiles {
 public:
  explicit ReceivedFiles(std::filesystem::path root);

  // Remembers what is there now without listing it (files from earlier runs).
  void baseline();
  // Adds every file new or changed since the last scan; returns how many.
  int scan();
  // Lists a transfer that was cut off (name: what happened, destination "-"),
  // so that a file half received is shown as lost, never as delivered.
  void noteLost(const std::string& what);

  long count() const;
  ReceivedFile entry(long row) const;  // row 1 = first delivered; empty out of range
  // Called with the new count after a scan found files (under the lock).
  void setObserver(std::function<void(long)> observer);

  static bool isWorkingFile(const std::filesystem::path& relative);

 private:
  std::map<std::string, long long> changeTimes() const;

  std::filesystem::path m_root;
  mutable std::mutex m_mutex;
  std::map<std::string, long long> m_seen;
  std::vector<ReceivedFile> m_files;
  std::function<void(long)> m_observer;
};

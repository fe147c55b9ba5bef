// LinkState: the state of one of the desktop's links (the session with the
// server, the quote feed, the broadcast channel) as the status bar, the
// monitors and the report show it:
//   off         not started (no such source, or not yet asked for)
//   connecting  attempt n under way or waiting for its time (next try)
//   connected   live: the link is open and its data flows
//   lost        the link went down (closed socket, silence, time-out);
//               "lost since" and the reason stay until it is connected again,
//               also while it is connecting anew
// and when the last update arrived and how many arrived in the last whole
// second.
//
// Threads: every operation may be called from any thread (one mutex).
// Listeners are told of a change of phase after the lock is released, on the
// thread that changed it; they must only post (never wait for a window).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

enum class LinkPhase { off, connecting, connected, lost };

struct LinkSnapshot {
  using Clock = std::chrono::system_clock;
  LinkPhase phase = LinkPhase::off;
  int attempt = 0;                 // the connection attempt under way or next (1 = first)
  Clock::time_point nextTry{};     // when connecting: the time of the attempt (past: under way)
  Clock::time_point lostSince{};   // set while down after having been connected or refused
  std::string reason;              // why it is down
  std::string error;               // while connected: the last request that failed, until one succeeds
  Clock::time_point lastUpdate{};  // zero before the first update
  unsigned long updatesPerSecond = 0;
  unsigned long long updates = 0;
  bool down() const {
    return phase == LinkPhase::lost || (phase == LinkPhase::connecting && !reason.empty());
  }
};

class LinkState {
 public:
  // key names the link in the report ("session"); label on the status bar.
  LinkState(std::string key, std::string label);

  void connecting(int attempt, LinkSnapshot::Clock::time_point nextTry);
  void connected();
  void lost(const std::string& reason);
  void off();
  // count updates arrived now (a request error shown is over).
  void received(unsigned long count = 1);
  // A request failed on a link that stays up; shown until the next update.
  void requestFailed(const std::string& error);

  LinkSnapshot snapshot() const;
  bool live() const { return snapshot().phase == LinkPhase::connected; }
  const std::string& key() const { return m_key; }
  const std::string& label() const { return m_label; }
  // The status bar's text of the link, e.g. "Kursfeed: verbunden, letzte
  // Aktualisierung 10:15:02, 40/s" or "Kursfeed: getrennt seit 10:15:03
  // (keine Daten seit 3 s), Versuch 2 um 10:15:05".
  std::string text() const;
  // The report's line: link <key> <phase> attempt <n> lost-since <hh:mm:ss|->
  // last <hh:mm:ss|-> rate <n> reason "<text>".
  std::string reportLine() const;

  // Called on every change of phase; answers a token for removeListener.
  int addListener(std::function<void(LinkPhase)> listener);
  void removeListener(int token);

  static std::string clockText(LinkSnapshot::Clock::time_point time);  // hh:mm:ss local, "-" for zero

 private:
  void setPhase(LinkPhase phase, std::unique_lock<std::mutex>& lock);
  LinkSnapshot snapshotLocked(std::chrono::steady_clock::time_point now) const;

  const std::string m_key;
  const std::string m_label;
  mutable std::mutex m_mutex;
  LinkSnapshot m_state;
  long long m_second = 0;  // steady clock second the counter counts
  unsigned long m_thisSecond = 0, m_lastSecond = 0;

  std::mutex m_listenerMutex;
  std::map<int, std::function<void(LinkPhase)>> m_listeners;
  int m_nextToken = 1;
};

// LinkState: phases, update rate, texts for the status bar and the report.
#include "links/link_state.h"

#include <ctime>

namespace {
// Counted on the steady clock, so setting the system time cannot disturb the per-second rate.
long long steadySecond(std::chrono::steady_clock::time_point now) {
  return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}
}  // namespace

LinkState::LinkState(std::string key, std::string label) : m_key(std::move(key)), m_label(std::move(label)) {}

std::string LinkState::clockText(LinkSnapshot::Clock::time_point time) {
  // A zero time point means the event has not happened, and without this check it would print as
  // the clock time of the epoch.
  if (time == LinkSnapshot::Clock::time_point{}) return "-";
  std::time_t seconds = LinkSnapshot::Clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// Takes over the caller's lock and releases it before telling anyone, so a listener may call
// snapshot() without deadlock. The listener mutex stays held during the calls, so a listener must
// not add or remove listeners.
void LinkState::setPhase(LinkPhase phase, std::unique_lock<std::mutex>& lock) {
  const bool changed = m_state.phase != phase;
  m_state.phase = phase;
  lock.unlock();
  // A new attempt number or reason within the same phase is stored, but listeners hear nothing of
  // it.
  if (!changed) return;
  std::lock_guard<std::mutex> listeners(m_listenerMutex);
  for (auto& [token, listener] : m_listeners) listener(phase);
}

void LinkState::connecting(int attempt, LinkSnapshot::Clock::time_point nextTry) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_state.attempt = attempt;
  m_state.nextTry = nextTry;
  setPhase(LinkPhase::connecting, lock);
}

void LinkState::connected() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_state.attempt = 0;
  m_state.nextTry = {};
  m_state.lostSince = {};
  m_state.reason.clear();
  m_state.error.clear();
  setPhase(LinkPhase::connected, lock);
}

void LinkState::lost(const std::string& reason) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Only the first loss sets the time: a link lost at 10:15:03 and refused again at 10:15:05 still
  // shows 10:15:03, until connected() clears it.
  if (m_state.lostSince == LinkSnapshot::Clock::time_point{}) m_state.lostSince = LinkSnapshot::Clock::now();
  // The reason must not be empty, because down() and text() tell from it that a connecting link
  // was lost before.
  m_state.reason = reason.empty() ? "unbekannt" : reason;
  setPhase(LinkPhase::lost, lock);
}

void LinkState::off() {
  std::unique_lock<std::mutex> lock(m_mutex);
  setPhase(LinkPhase::off, lock);
}

void LinkState::received(unsigned long count) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard<std::mutex> lock(m_mutex);
  const long long second = steadySecond(now);
  if (second != m_second) {
    // With 40 updates counted in second 100, an update in second 101 makes 40 the last full
    // second's count. If the next one comes only in 103, second 102 was silent and the count is 0.
    m_lastSecond = second == m_second + 1 ? m_thisSecond : 0;
    m_thisSecond = 0;
    m_second = second;
  }
  m_thisSecond += count;
  m_state.updates += count;
  m_state.lastUpdate = LinkSnapshot::Clock::now();
  m_state.error.clear();
}

void LinkState::requestFailed(const std::string& error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_state.error = error;
}

LinkSnapshot LinkState::snapshotLocked(std::chrono::steady_clock::time_point now) const {
  LinkSnapshot state = m_state;
  const long long second = steadySecond(now);
  // received() shifts the counters only when updates arrive, so the reader corrects for time
  // passed: one second on, m_thisSecond is the finished second, and after a longer silence the
  // rate is 0.
  state.updatesPerSecond = second == m_second ? m_lastSecond : second == m_second + 1 ? m_thisSecond : 0;
  return state;
}

LinkSnapshot LinkState::snapshot() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return snapshotLocked(std::chrono::steady_clock::now());
}

std::string LinkState::text() const {
  const LinkSnapshot state = snapshot();
  std::string text = m_label + ": ";
  switch (state.phase) {
    case LinkPhase::off:
      return text + "aus";
    case LinkPhase::connected:
      if (!state.error.empty()) return text + "verbunden, Fehler: " + state.error;
      return text + "verbunden, letzte Aktualisierung " + clockText(state.lastUpdate) + ", " +
             std::to_string(state.updatesPerSecond) + "/s";
    case LinkPhase::lost:
      return text + "getrennt seit " + clockText(state.lostSince) + " (" + state.reason + ")";
    case LinkPhase::connecting:
      break;
  }
  if (!state.reason.empty())
    text += "getrennt seit " + clockText(state.lostSince) + " (" + state.reason + "), ";
  // A time still ahead means the link is waiting for its next try. A time already past means the
  // attempt is running.
  if (state.nextTry > LinkSnapshot::Clock::now())
    text += "Versuch " + std::to_string(state.attempt) + " um " + clockText(state.nextTry);
  else
    text += "verbindet (Versuch " + std::to_string(state.attempt) + ")";
  return text;
}

std::string LinkState::reportLine() const {
  const LinkSnapshot state = snapshot();
  // Indexed by the phase's number, so the order must match LinkPhase.
  static const char* const phases[] = {"off", "connecting", "connected", "lost"};
  std::string line = "link " + m_key + " " + phases[static_cast<int>(state.phase)];
  line += " attempt " + std::to_string(state.attempt);
  line += " lost-since " + clockText(state.lostSince);
  line += " last " + clockText(state.lastUpdate);
  line += " rate " + std::to_string(state.updatesPerSecond);
  line += " updates " + std::to_string(state.updates);
  line += " reason \"" + state.reason + "\"";
  return line;
}

int LinkState::addListener(std::function<void(LinkPhase)> listener) {
  std::lock_guard<std::mutex> lock(m_listenerMutex);
  m_listeners.emplace(m_nextToken, std::move(listener));
  return m_nextToken++;
}

void LinkState::removeListener(int token) {
  // Waits for a round of calls in progress, so once this returns the listener is not called again.
  std::lock_guard<std::mutex> lock(m_listenerMutex);
  m_listeners.erase(token);
}

// StaleMarker: following the quote feed's phase on the window's thread.
#include "desk/stale_marker.h"

StaleMarker::StaleMarker(IWindow& window, LinkState& feed, std::function<void(bool stale)> mark)
    : m_window(window), m_feed(feed), m_mark(std::move(mark)) {
  handleEventsFor(&window);
  m_mark(!m_feed.live());
  m_listener = m_feed.addListener([this](LinkPhase) { m_window.postEvent(staleEvent); });
}

StaleMarker::~StaleMarker() { m_feed.removeListener(m_listener); }

bool StaleMarker::dispatchHandlerEvent(IEvent& event) {
  // Any other event returns false and so stays open to the window's other handlers.
  if (event.eventId() != staleEvent) return false;
  // Asks for the state now, not the phase the listener was given, so several queued events all
  // mark the newest one.
  m_mark(!m_feed.live());
  return true;
}

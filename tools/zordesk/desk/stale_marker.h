// StaleMarker: shows a window's contents as not live while the link they
// come from (the quote feed, the session) is down. A change of its phase is
// posted to the window, which calls `mark` on its own thread (and once at
// the start).
//
// Threads: made, used and destroyed on the window's thread; the feed's
// listener only posts.
#pragma once

#include <functional>

#include "links/link_state.h"
#include "views/desk_events.h"
#include "zor/zoruil.h"

class StaleMarker : public IHandler {
 public:
  StaleMarker(IWindow& window, LinkState& feed, std::function<void(bool stale)> mark);
  ~StaleMarker() override;

 protected:
  bool dispatchHandlerEvent(IEvent& event) override;

 private:
  IWindow& m_window;
  LinkState& m_feed;
  std::function<void(bool)> m_mark;
  int m_listener = 0;
};

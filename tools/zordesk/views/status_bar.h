// StatusBar: the line at the foot of the desktop's main window that shows
// the state of each link (session, quote feed, broadcast channel): connected
// with the time of the last update and the updates of the last second, or
// connecting (attempt, next try) and lost since when, with the reason. A
// link that is down is drawn in red. Before the links it may show a notice
// of the desktop's (read-only, where added rows went), in dark blue. A click
// on the bar calls the click action (the desktop's: connect now).
//
// It is a canvas of our window layer below the MDI viewport; a ticker thread
// posts a repaint twice a second (the texts hold times and rates), and a
// change of a link's phase posts one at once.
//
// Threads: made, used and destroyed on the window thread; the links may
// change on any thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "links/link_state.h"
#include "zor/zoruil.h"

class StatusBar {
 public:
  static constexpr long height = 20;

  StatusBar(unsigned long id, IWindow* parent);
  ~StatusBar();
  StatusBar(const StatusBar&) = delete;
  StatusBar& operator=(const StatusBar&) = delete;

  // Shows a link, after those added before. The link outlives the bar.
  void addLink(LinkState& link);
  const std::vector<LinkState*>& links() const { return m_links; }
  // A notice before the links' texts; "" removes it. Window thread.
  void setNotice(const std::string& notice);
  const std::string& notice() const { return m_notice; }
  // What the bar shows: the notice and the links' texts joined by " | ".
  std::string text() const;
  ICanvas& window() { return m_canvas; }
  // What a click of the first button on the bar does. Window thread.
  void onClick(std::function<void()> action) { m_onClick = std::move(action); }

 private:
  class Painter;
  class Repaint;
  class Clicks;

  ICanvas m_canvas;
  std::vector<LinkState*> m_links;
  std::string m_notice;
  std::function<void()> m_onClick;
  std::vector<int> m_listenerTokens;
  std::unique_ptr<Painter> m_painter;
  std::unique_ptr<Repaint> m_repaint;
  std::unique_ptr<Clicks> m_clicks;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::thread m_ticker;
};

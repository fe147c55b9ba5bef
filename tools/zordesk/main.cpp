// zordesk: the quote desktop. One frame window holds two quote monitors (one
// venue each) and the received-files window of the broadcast channel. Quotes
// come from the demonstration feed (a thread merging last prices into the
// store, as the server's broadcast does); broadcast blocks come from a block
// record file or loopback stream when --satfeed names one.
//
//   zordesk [--seconds N] [--screenshot FILE.png] [--satfeed FILE|HOST:PORT] [--satfeed-lib PATH]
//
// --seconds ends the program after N seconds; --screenshot then writes what
// the window shows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "broadcast_channel.h"
#include "demo_feed.h"
#include "files_window.h"
#include "quote_monitor.h"
#include "zor/gui_testing.h"

namespace {

// Ends the event loop when the frame is closed.
class QuitOnDestroy : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() == wmDestroy) zor::gui::quit();
    return false;
  }
};

// At the given time: the screenshot, then the end of the event loop.
class Timer : public IHandler {
 public:
  static constexpr unsigned long timeUp = wmUser + 10;
  Timer(IFrameWindow& frame, std::string screenshot) : m_frame(frame), m_screenshot(std::move(screenshot)) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != timeUp) return false;
    if (!m_screenshot.empty()) {
      if (zor::gui::savePng(&m_frame, m_screenshot.c_str()))
        std::printf("screenshot %s\n", m_screenshot.c_str());
      else
        std::fprintf(stderr, "zordesk: cannot write %s\n", m_screenshot.c_str());
    }
    zor::gui::quit();
    return true;
  }

 private:
  IFrameWindow& m_frame;
  std::string m_screenshot;
};

}  // namespace

int main(int argc, char** argv) {
  long seconds = 0;
  std::string screenshot, satfeedSource, satfeedLibrary = SATFEED_BUILD_LIBRARY;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "zordesk: option %s needs a value\n", option.c_str());
      return 2;
    }
    const char* value = argv[++i];
    if (option == "--seconds") {
      seconds = std::atol(value);
    } else if (option == "--screenshot") {
      screenshot = value;
    } else if (option == "--satfeed") {
      satfeedSource = value;
    } else if (option == "--satfeed-lib") {
      satfeedLibrary = value;
    } else {
      std::fprintf(stderr, "zordesk: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  if (!std::filesystem::exists(satfeedLibrary)) satfeedLibrary = "libsatfeed.so.1";

  QuoteStore store;
  ReceivedFiles files(std::filesystem::current_path());
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(20, 60, 1220, 760), IFrameWindow::defaultStyle(),
                     "Zor Desktop");
  IMultiCellCanvas grid(2, &frame, &frame);
  frame.setClient(&grid);
  QuoteMonitor frankfurt(10, &grid, store, 2, QuoteMonitor::defaultColumns());
  QuoteMonitor xetra(11, &grid, store, 12, {7, 8, 29, 12, 14, 11});
  FilesWindow received(12, &grid, files);
  grid.addToCell(&frankfurt.table(), 1, 1, 2, 1);
  grid.addToCell(&xetra.table(), 1, 2);
  grid.addToCell(&received.table(), 2, 2);
  grid.setColumnWidth(1, 700, true);
  grid.setColumnWidth(2, 500, true);
  grid.setRowHeight(1, 360, true);
  grid.setRowHeight(2, 320, true);

  QuitOnDestroy quit;
  quit.handleEventsFor(&frame);
  Timer timer(frame, screenshot);
  timer.handleEventsFor(&frame);
  frame.show();
  frankfurt.table().setFocus();

  DemoFeed feed(store, {2, 12}, 40);
  feed.start();
  BroadcastChannel channel(files, satfeedLibrary);
  if (!satfeedSource.empty()) {
    std::string problem = channel.start(satfeedSource);
    if (!problem.empty()) std::fprintf(stderr, "zordesk: broadcast channel: %s\n", problem.c_str());
  }
  std::thread clock;
  if (seconds > 0)
    clock = std::thread([&frame, seconds] {
      std::this_thread::sleep_for(std::chrono::seconds(seconds));
      frame.postEvent(Timer::timeUp);
    });
  zor::gui::run();
  if (clock.joinable()) clock.join();
  channel.stop();
  feed.stop();
  return 0;
}

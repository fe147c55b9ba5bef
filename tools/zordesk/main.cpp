// zordesk: the quote desktop. It opens a session with the market-data server
// (stock lists, headlines, news pages), subscribes to its quote feed, receives
// broadcast files through SATFEED, and shows them in document windows of a
// desktop that is saved on closing and brought back on the next start.
//
//   zordesk [--marketd HOST[:PORT]] [--feed HOST:PORT] [--settings DIR]
//           [--satfeed FILE|HOST:PORT] [--satfeed-lib PATH]
//           [--seconds N] [--screenshot FILE.png] [--report FILE] [--timeout S]
//
// --marketd   the server (default localhost, control port 1118)
// --feed      its quote feed (default: the server's host, control port + 3)
// --settings  where the desktop file lives (default $XDG_CONFIG_HOME/zor,
//             else ~/.config/zor)
// --satfeed   block records of the broadcast channel, from a file or stream
// --seconds   ends after N seconds, saving the desktop as closing does;
//             --screenshot and --report are written then
// --report    the open windows (type, place, state), the first quotes of
//             every monitor and the links' states, one line each; written
//             every second while the desktop runs and at the end
// --timeout   seconds a request to the server may take (default: "Timeout"
//             of application "Session" in settings.ini, else 10)
#include <sys/stat.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "broadcast_channel.h"
#include "desk_report.h"
#include "quote_desk.h"
#include "zor/gui_testing.h"

namespace {

struct Options {
  std::string marketd = "localhost";
  std::string feed;
  std::string settings;
  std::string satfeedSource;
  std::string satfeedLibrary = SATFEED_BUILD_LIBRARY;
  long seconds = 0;
  std::string screenshot;
  std::string report;
  long timeoutSeconds = 0;  // 0: the setting
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "zordesk: option %s needs a value\n", option.c_str());
      return false;
    }
    const char* value = argv[++i];
    if (option == "--marketd") options.marketd = value;
    else if (option == "--feed") options.feed = value;
    else if (option == "--settings") options.settings = value;
    else if (option == "--satfeed") options.satfeedSource = value;
    else if (option == "--satfeed-lib") options.satfeedLibrary = value;
    else if (option == "--seconds") options.seconds = std::atol(value);
    else if (option == "--screenshot") options.screenshot = value;
    else if (option == "--report") options.report = value;
    else if (option == "--timeout") options.timeoutSeconds = std::atol(value);
    else {
      std::fprintf(stderr, "zordesk: unknown option %s\n", option.c_str());
      return false;
    }
  }
  return true;
}

// The quote feed beside the server's control port (control port + 3).
std::string defaultFeed(const std::string& marketd) {
  std::size_t colon = marketd.rfind(':');
  if (colon == std::string::npos) return marketd + ":1121";
  return marketd.substr(0, colon) + ":" + std::to_string(std::atol(marketd.c_str() + colon + 1) + 3);
}

std::string defaultSettings() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) return std::string(config) + "/zor";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/zor";
  return ".";
}

// Ends the event loop when the frame is destroyed.
class QuitOnDestroy : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() == wmDestroy) zor::gui::quit();
    return false;
  }
};

// When the time is up: the desktop saved, the screenshot and report written,
// the event loop ended.
class TimeUp : public IHandler {
 public:
  static constexpr unsigned long eventId = wmUser + 10;
  static constexpr unsigned long reportEventId = wmUser + 11;  // the report, written while running
  TimeUp(QuoteDesk& desk, QuoteStore& quotes, const Options& options)
      : m_desk(desk), m_quotes(quotes), m_options(options) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() == reportEventId) {
      if (!m_options.report.empty()) writeDeskReport(m_desk, m_quotes, m_options.report);
      return true;
    }
    if (event.eventId() != eventId) return false;
    if (!m_options.screenshot.empty()) {
      if (zor::gui::savePng(&m_desk, m_options.screenshot.c_str()))
        std::printf("screenshot %s\n", m_options.screenshot.c_str());
      else
        std::fprintf(stderr, "zordesk: cannot write %s\n", m_options.screenshot.c_str());
    }
    m_desk.saveDesktop();
    if (!m_options.report.empty() && !writeDeskReport(m_desk, m_quotes, m_options.report))
      std::fprintf(stderr, "zordesk: cannot write %s\n", m_options.report.c_str());
    std::fflush(stdout);
    zor::gui::quit();
    return true;
  }

 private:
  QuoteDesk& m_desk;
  QuoteStore& m_quotes;
  const Options& m_options;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) return 2;
  if (options.feed.empty()) options.feed = defaultFeed(options.marketd);
  if (options.settings.empty()) options.settings = defaultSettings();
  std::error_code error;
  std::filesystem::create_directories(options.settings, error);
  if (!std::filesystem::is_directory(options.settings)) {
    std::fprintf(stderr, "zordesk: no settings directory %s\n", options.settings.c_str());
    return 2;
  }
  if (!std::filesystem::exists(options.satfeedLibrary)) options.satfeedLibrary = "libsatfeed.so.1";

  QuoteStore quotes;
  NewsStore news;
  ReceivedFiles files(std::filesystem::current_path());
  MarketSession session(quotes, news);
  long timeout = options.timeoutSeconds;
  if (timeout <= 0) timeout = Profile((options.settings + "/settings.ini").c_str()).getIntegerWithKey("Timeout", 10, "Session");
  session.setTimeout(std::chrono::seconds(timeout > 0 ? timeout : 10));
  BroadcastChannel channel(files, options.satfeedLibrary);
  DeskData data{quotes, news, files, session};

  QuoteDesk desk(data, options.settings);
  desk.moveSizeTo(IRectangle(IPoint(20, 40), ISize(1240, 940)));
  QuitOnDestroy quit;
  quit.handleEventsFor(&desk);
  TimeUp timeUp(desk, quotes, options);
  timeUp.handleEventsFor(&desk);
  desk.show();
  desk.start();  // windows ask the session for their data: queued until it runs
  session.start(options.marketd, options.feed);
  if (!options.satfeedSource.empty()) {
    desk.statusBar().addLink(channel.link());
    std::string problem = channel.start(options.satfeedSource);
    if (!problem.empty()) std::fprintf(stderr, "zordesk: broadcast channel: %s\n", problem.c_str());
  }

  // With --seconds: a timer thread that posts the end, or gives up when the
  // desktop was closed first; with --report it posts the report every second.
  std::mutex clockMutex;
  std::condition_variable clockWake;
  bool loopEnded = false;
  std::thread clock;
  if (options.seconds > 0 || !options.report.empty())
    clock = std::thread([&, seconds = options.seconds] {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
      std::unique_lock<std::mutex> lock(clockMutex);
      for (;;) {
        auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        if (seconds > 0 && end < next) next = end;
        if (clockWake.wait_until(lock, next, [&] { return loopEnded; })) return;
        if (seconds > 0 && std::chrono::steady_clock::now() >= end) return desk.postEvent(TimeUp::eventId);
        if (!options.report.empty()) desk.postEvent(TimeUp::reportEventId);
      }
    });
  zor::gui::run();
  {
    std::lock_guard<std::mutex> lock(clockMutex);
    loopEnded = true;
  }
  clockWake.notify_all();
  if (clock.joinable()) clock.join();
  channel.stop();
  session.stop();
  // The document windows delete themselves in the event loop; they watch the
  // stores, so they must go while the stores are still there.
  desk.closeDesktop();
  zor::gui::processEvents(2000);
  return 0;
}

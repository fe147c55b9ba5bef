// zordesk: the quote desktop. It opens a session with the market-data server
// (stock lists, headlines, news pages), subscribes to its quote feed, receives
// broadcast files through SATFEED, and shows them in document windows of a
// desktop that is saved on closing and brought back on the next start.
//
//   zordesk [OPTION]...        (zordesk --help lists the options)
//
// Without a usable display it ends with exit code 1 unless --headless is
// given (then with --seconds: nothing else would end it). SIGTERM and SIGINT
// close the desktop as Datei -> Beenden does: saved, exit code 0.
#include <netdb.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "command_line.h"
#include "desk/close_on_signal.h"
#include "desk/desk_report.h"
#include "desk/display_check.h"
#include "desk/quote_desk.h"
#include "links/broadcast_channel.h"
#include "satfeed_library.h"
#include "views/csv_table.h"
#include "views/desk_events.h"
#include "views/tick_flash.h"
#include "zor/gui_testing.h"

namespace {

struct Options {
  std::string marketd = "localhost";
  std::string feed;
  std::string settings;
  std::string satfeedSource;
  std::string satfeedLibrary;
  long seconds = 0;
  std::string screenshot;
  std::string report;
  bool headless = false;
  long timeoutSeconds = 0;  // 0: the setting
};

// Nothing when zordesk is to run, else its exit code.
std::optional<int> parse(int argc, char** argv, Options& options) {
  zor::cli::CommandLine line(
      "zordesk",
      "The quote desktop: quote monitors, headlines, news pages and the files received over\n"
      "the broadcast channel, in a desktop that is saved on closing and comes back on the\n"
      "next start.");
  line.text("--marketd", "HOST[:PORT]", "the server (default localhost, control port 1118)", options.marketd);
  line.text("--feed", "HOST:PORT|URL",
            "its quote feed: HOST:PORT over FANOUT (default: the server's host, control\nport + 3, or [Feed] "
            "Address= of "
            "settings.ini), or NATS servers nats://HOST:PORT,...\nor tls://HOST:PORT,... ([Feed] "
            "Credentials= and CAFile=)",
            options.feed);
  line.text("--settings", "DIR",
            "where the desktop file lives\n(default $XDG_CONFIG_HOME/zor, else ~/.config/zor)",
            options.settings);
  line.text("--satfeed", "FILE|HOST:PORT", "block records of the broadcast channel, from a file or stream",
            options.satfeedSource);
  line.text(
      "--satfeed-lib", "PATH",
      "the SATFEED library (default: $SATFEED_LIBRARY, else libsatfeed.so.1\nbeside the program, else from "
      "the library path)",
      options.satfeedLibrary);
  line.number(
      "--seconds", "N",
      "end after N seconds, saving the desktop as closing does;\n--screenshot and --report are written then",
      options.seconds, 1, 31 * 24 * 3600L);
  line.text("--screenshot", "FILE.png", "with --seconds: a picture of the desktop", options.screenshot);
  line.text("--report", "FILE",
            "the open windows (type, place, state), the first quotes of every\nmonitor and the links' "
            "states, one line "
            "each; written every second\nand at the end",
            options.report);
  line.number("--timeout", "S",
              "seconds a request to the server may take (default: \"Timeout\" of\napplication \"Session\" in "
              "settings.ini, else 10)",
              options.timeoutSeconds, 1, 3600);
  line.flag("--headless", "draw without a display (needs --seconds)", options.headless);
  line.epilogue(
      "Without --headless the desktop needs a display: X11 ($DISPLAY) or Wayland\n"
      "($WAYLAND_DISPLAY, through GTK). ZOR_GUI_BACKEND=gtk draws through GTK on X11\n"
      "too; ZOR_GUI_BACKEND=x11 through Xlib.\n"
      "\n"
      "Exit status:\n"
      "  0  the desktop was closed, or --seconds ran out\n"
      "  1  no display, a server name that does not resolve, or a desktop that could\n"
      "     not be saved\n"
      "  2  a wrong option or value, or no settings directory\n"
      "\n"
      "Signals:\n"
      "  SIGTERM, SIGINT  close the desktop as Datei -> Beenden does: it is saved first");
  if (std::optional<int> exit = line.parse(argc, argv)) return exit;
  if (options.headless && options.seconds == 0) return line.usageError("--headless needs --seconds");
  return std::nullopt;
}

// The host part of HOST[:PORT] resolves to an address.
bool resolves(const std::string& endpoint) {
  const std::string host = endpoint.substr(0, endpoint.rfind(':'));
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return false;
  ::freeaddrinfo(found);
  return true;
}

// The quote feed beside the server's control port (control port + 3).
std::string defaultFeed(const std::string& marketd) {
  std::size_t colon = marketd.rfind(':');
  if (colon == std::string::npos) return marketd + ":1121";
  return marketd.substr(0, colon) + ":" + std::to_string(std::atol(marketd.c_str() + colon + 1) + 3);
}

std::string defaultSettings() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    return std::string(config) + "/zor";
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
  TimeUp(QuoteDesk& desk, QuoteStore& quotes, const Options& options)
      : m_desk(desk), m_quotes(quotes), m_options(options) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() == reportEvent) {
      if (!m_options.report.empty()) writeDeskReport(m_desk, m_quotes, m_options.report);
      return true;
    }
    if (event.eventId() != timeUpEvent) return false;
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
  if (std::optional<int> exit = parse(argc, argv, options)) return *exit;
  for (const std::string* endpoint : {&options.marketd, &options.feed}) {
    const bool nats =
        endpoint->rfind("nats://", 0) == 0 || endpoint->rfind("tls://", 0) == 0;  // the client resolves
    if (!endpoint->empty() && !nats && !resolves(*endpoint)) {
      std::fprintf(stderr, "zordesk: cannot resolve %s\n", endpoint->substr(0, endpoint->rfind(':')).c_str());
      return 1;
    }
  }
  if (options.headless) {
    zor::gui::useHeadless(1280, 1024);
  } else if (std::string problem = displayProblem(); !problem.empty()) {
    std::fprintf(stderr, "zordesk: %s (--headless --seconds N runs without one)\n", problem.c_str());
    return 1;
  }
  if (options.settings.empty()) options.settings = defaultSettings();
  std::error_code error;
  std::filesystem::create_directories(options.settings, error);
  if (!std::filesystem::is_directory(options.settings)) {
    std::fprintf(stderr, "zordesk: no settings directory %s\n", options.settings.c_str());
    return 2;
  }
  Profile feedSettings((options.settings + "/settings.ini").c_str());
  if (options.feed.empty()) options.feed = feedSettings.getElementWithKey("Address", IString(), "Feed").str();
  if (options.feed.empty()) options.feed = defaultFeed(options.marketd);
  options.satfeedLibrary = zor::cli::satfeedLibrary(options.satfeedLibrary);

  QuoteStore quotes;
  NewsStore news;
  // The received files are looked for below the receiver's delivery root,
  // which the library names; it is loaded only for a broadcast channel.
  ReceivedFiles files(options.satfeedSource.empty() ? std::string()
                                                    : BroadcastChannel::deliveryRoot(options.satfeedLibrary));
  MarketSession session(quotes, news);
  session.feed().setNatsFiles(feedSettings.getElementWithKey("Credentials", IString(), "Feed").str(),
                              feedSettings.getElementWithKey("CAFile", IString(), "Feed").str());
  long timeout = options.timeoutSeconds;
  Profile settingsProfile((options.settings + "/settings.ini").c_str());
  if (timeout <= 0) timeout = settingsProfile.getIntegerWithKey("Timeout", 10, "Session");
  setChangeColouredBySign(settingsProfile.getElementWithKey("ChangeColour", "tick", "Monitor").lowerCased() ==
                          "sign");
  setClipboardSeparators(csvSeparatorsNamed(
      settingsProfile.getElementWithKey("Separators", "semicolon", "Export").lowerCased().c_str()));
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
        if (seconds > 0 && std::chrono::steady_clock::now() >= end) return desk.postEvent(timeUpEvent);
        if (!options.report.empty()) desk.postEvent(reportEvent);
      }
    });
  {
    CloseOnSignal closeOnSignal(desk);  // SIGTERM, SIGINT: closed as Datei -> Beenden does
    zor::gui::run();
  }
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
  return desk.lastSaveFailed() ? 1 : 0;  // the desktop the user left is not on disk
}

// The quote desktop as a user runs it: the real program against a real
// marketd on loopback, headless. Quotes flow for about ten seconds (the
// German session closes just before the desktop saves, so the market holds
// still for the comparison); the desktop saves on ending, a second start
// brings back the same windows in the same places, and every quote a monitor
// shows is the last one the server broadcast.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "marketd_process.h"
#include "server_quotes.h"
#include "zor/tesselclient.h"

namespace {

namespace fs = std::filesystem;

struct Report {
  std::vector<std::string> windows;
  std::map<std::string, std::string> quotes;  // "hapl security/expiry/strike" -> "last <text> time <text>"
};

Report readReport(const fs::path& path) {
  Report report;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("window ", 0) == 0) report.windows.push_back(line);
    if (line.rfind("quote ", 0) != 0) continue;
    std::size_t last = line.find(" last ");
    if (last != std::string::npos) report.quotes[line.substr(6, last - 6)] = line.substr(last + 1);
  }
  return report;
}

int runDesk(const MarketdProcess& server, const fs::path& dir, int seconds, const std::string& name) {
  std::ostringstream command;
  command << "cd '" << dir.string()
          << "' && env -u DISPLAY LSAN_OPTIONS=suppressions=" << ZORDESK_LSAN_SUPPRESSIONS << " '"
          << ZORDESK_PROGRAM << "' --headless --marketd 127.0.0.1:" << server.controlPort()
          << " --feed 127.0.0.1:" << server.feedPort() << " --settings '" << (dir / "settings").string()
          << "' --seconds " << seconds << " --screenshot " << name << ".png --report " << name << ".txt > "
          << name << ".log 2>&1";
  return std::system(command.str().c_str());
}

}  // namespace

TEST(QuoteDesktop, RestartsWithTheSameWindowsAndShowsTheLastBroadcastQuotes) {
  // Kept in the build tree after the run: the screenshots, reports, logs and
  // the saved desktop show what the desktop looked like.
  fs::path dir = fs::current_path() / "zordesk_restart";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Six market seconds a second from 17:29:02: the German session ends
  // after about ten seconds; the desktop saves after twelve.
  MarketdProcess server({"--seed", "5", "--at", "17:29:02", "--speed", "6", "--interval", "200"});
  ASSERT_TRUE(server.running());

  ASSERT_EQ(runDesk(server, dir, 12, "first"), 0);
  Report first = readReport(dir / "first.txt");
  ASSERT_EQ(first.windows.size(), 4u) << "the default desktop: two monitors, headlines, received files";
  ASSERT_TRUE(fs::exists(dir / "settings" / "desktop.ini"));
  EXPECT_TRUE(fs::file_size(dir / "first.png") > 0);

  TesselClient client(77);
  ASSERT_EQ(client.connect(("127.0.0.1:" + std::to_string(server.controlPort())).c_str()), 0u);
  std::map<std::string, std::string> truth = serverQuotes(client, 2, 20);
  std::map<std::string, std::string> truth12 = serverQuotes(client, 12, 20);
  truth.insert(truth12.begin(), truth12.end());
  ASSERT_EQ(truth.size(), 40u);
  int tradedDuringTheRun = 0;
  for (const auto& [key, shown] : first.quotes) {
    ASSERT_TRUE(truth.count(key)) << key;
    EXPECT_EQ(shown, truth[key]) << key;
    if (shown.substr(shown.size() - 8) > "17:29:02") ++tradedDuringTheRun;
  }
  EXPECT_EQ(first.quotes.size(), 40u);
  EXPECT_GT(tradedDuringTheRun, 0) << "no quote moved while the desktop ran";

  ASSERT_EQ(runDesk(server, dir, 3, "second"), 0);
  Report second = readReport(dir / "second.txt");
  EXPECT_EQ(second.windows, first.windows);
  EXPECT_EQ(second.quotes, first.quotes);
  client.disconnect();
}

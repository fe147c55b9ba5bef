// DeskProcess: zordesk as a headless child process in a directory of its
// own, its report (windows, links, the first quotes of every monitor)
// written every second and read back by DeskReport; killed at the end.
// serverQuotes: the same quotes as marketd itself gives them, to compare.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/zordesk/desk/server_quotes.h"
#include "zor/cp850.h"
#include "zor/quoteclasses.h"
#include "zor/recordfunctions.h"
#include "zor/tesselclient.h"
#include "zor/tesselprotocol.h"

// Starts a desktop with posix_spawn and from then on learns its state only from the report file in
// its directory. DeskProcess::await() parses that file afresh on each poll, through
// DeskReport::read(), and hands the result to the caller's condition, so a condition judges the
// last written report and not the present moment. Quotes are compared as whole maps of text, so
// the keys and values parsed here must match those of serverQuotes to the letter.
extern char** environ;

struct DeskReport {
  std::vector<std::string> titles;
  std::map<std::string, std::string> links;   // key -> the rest of its line
  std::map<std::string, std::string> quotes;  // "hapl security/expiry/strike" -> "last <text> time <text>"
  // The first word of the link's line: "lost attempt 2" gives "lost", and a line of one word is
  // taken whole. An unknown link gives "", so before the first report the feed is neither live nor
  // lost.
  std::string phase(const std::string& link) const {
    auto found = links.find(link);
    return found == links.end() ? "" : found->second.substr(0, found->second.find(' '));
  }
  bool feedLive() const { return phase("feed") == "connected"; }
  bool feedLost() const { return phase("feed") == "lost"; }
  // Takes everything after `reason "` (8 characters) to the end of the line, with the closing
  // quote still on it. An empty reason therefore reads as a lone quote character, which is why a
  // caller has to ask for more than one character.
  std::string feedReason() const {
    auto found = links.find("feed");
    if (found == links.end()) return "";
    const std::size_t at = found->second.find("reason \"");
    return at == std::string::npos ? "" : found->second.substr(at + 8);
  }

  // A file that can't be opened gives an empty report. Lines with other prefixes are skipped, and
  // a repeated link or quote key keeps its last line.
  static DeskReport read(const std::filesystem::path& path) {
    DeskReport report;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("window ", 0) == 0) {
        auto open = line.find('"'), close = line.find('"', open + 1);
        if (open != std::string::npos && close != std::string::npos)
          report.titles.push_back(line.substr(open + 1, close - open - 1));
      } else if (line.rfind("link ", 0) == 0) {
        // "link feed lost" has its second space at 9: the key is "feed", the value "lost".
        auto space = line.find(' ', 5);
        report.links[line.substr(5, space - 5)] = line.substr(space + 1);
      } else if (line.rfind("quote ", 0) == 0) {
        // The key ends before " last ", but the value begins with the word "last", since only the
        // space is skipped.
        std::size_t last = line.find(" last ");
        if (last != std::string::npos) report.quotes[line.substr(6, last - 6)] = line.substr(last + 1);
      }
    }
    return report;
  }
};

class DeskProcess {
 public:
  DeskProcess(const std::filesystem::path& dir, std::vector<std::string> arguments) : m_dir(dir) {
    std::filesystem::create_directories(dir / "settings");
    std::vector<std::string> words = {ZORDESK_PROGRAM, "--headless",
                                      "--seconds",     "300",
                                      "--settings",    (dir / "settings").string(),
                                      "--report",      (dir / "report.txt").string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into the strings of words, so words must be complete by now and live until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = {"LSAN_OPTIONS=suppressions=" +
                                          std::string(ZORDESK_LSAN_SUPPRESSIONS)};
    // DISPLAY is dropped so that the child inherits no X display, and an inherited LSAN_OPTIONS so
    // that the one set above is the only one.
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("DISPLAY=", 0) != 0 && std::string(*e).rfind("LSAN_OPTIONS=", 0) != 0)
        variables.push_back(*e);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "desk.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The actions run in order: stdout must already be the log when stderr is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // After a failed start m_pid has to be -1: alive() and the destructor act only on a positive
    // pid.
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~DeskProcess() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  DeskProcess(const DeskProcess&) = delete;
  DeskProcess& operator=(const DeskProcess&) = delete;

  // With WNOHANG, waitpid gives 0 only while the child is still running.
  bool alive() { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }
  DeskReport report() const { return DeskReport::read(m_dir / "report.txt"); }
  // Polls the report until the condition holds; the seconds it took, or -1
  // when it did not within `seconds`.
  double await(double seconds, const std::function<bool(const DeskReport&)>& condition) const {
    const auto start = std::chrono::steady_clock::now();
    // The condition is tried before the first sleep, so one that already holds returns almost 0;
    // callers must test for >= 0, not > 0.
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
      if (condition(report()))
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

 private:
  std::filesystem::path m_dir;
  pid_t m_pid = -1;
};

// The quotes the default desktop shows (venues 2 and 12, 20 rows each).
inline std::map<std::string, std::string> shownServerQuotes(const std::string& host) {
  auto truth = serverQuotes(host, 2, 20);
  const auto other = serverQuotes(host, 12, 20);
  // insert() never overwrites, but keys start with the venue, so the two sets can't collide: 20 +
  // 20 rows make 40.
  truth.insert(other.begin(), other.end());
  return truth;
}

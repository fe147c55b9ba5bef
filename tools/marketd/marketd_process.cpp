// MarketdProcess (marketd_process.h).
#include "marketd_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

// Runs marketd as a child whose standard output is a pipe, and learns its ports from the first
// line written there. If that line is late or unreadable the ports stay 0 and running() is false.
// A positive m_pid means a child not yet reaped; alive and stop set it to -1 once waitpid has
// collected the status, so that no later signal can hit a reused process id.
extern char** environ;

namespace {

std::atomic<int> started{0};

// Reads the first line of fd within the time limit.
std::string firstLine(int fd, int seconds) {
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  char c = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    // Waits in slices of 100 ms so that the deadline is checked again even when the child writes
    // nothing.
    if (poll(&ready, 1, 100) <= 0) continue;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

}  // namespace

const char* MarketdProcess::program() { return MARKETD_PROGRAM; }

MarketdProcess::MarketdProcess(const std::vector<std::string>& arguments) {
  m_pipe = "\\PIPE\\MARKETD\\T" + std::to_string(getpid()) + "-" + std::to_string(started++);
  std::vector<std::string> words = {program(), "--port", "0", "--pipe", m_pipe};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers refer to the strings in words, which must not change until the spawn is done.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, firstLine would see no end of file from a child that died
  // early and would wait out its 120 s.
  close(out[1]);
  if (m_pid > 0) {
    std::string line = firstLine(out[0], 120);
    std::sscanf(line.c_str(), "marketd: control port %ld, data port %ld, request port %ld, feed port %ld",
                &m_controlPort, &m_dataPort, &m_requestPort, &m_feedPort);
  }
  close(out[0]);  // later output goes nowhere; marketd ignores SIGPIPE
}

MarketdProcess::~MarketdProcess() { stop(); }

std::string MarketdProcess::host() const { return "127.0.0.1:" + std::to_string(m_controlPort); }

bool MarketdProcess::alive() {
  if (m_pid <= 0) return false;
  int status = 0;
  if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
    m_status = status;
    m_pid = -1;
    return false;
  }
  return true;
}

bool MarketdProcess::signal(int number) { return m_pid > 0 && kill(m_pid, number) == 0; }

int MarketdProcess::stop(int signalNumber) {
  if (m_pid <= 0) return m_status;
  kill(m_pid, signalNumber);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (waitpid(m_pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // SIGKILL also ends a child halted by SIGSTOP, on which SIGTERM stays pending, so the
      // blocking wait returns.
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  m_pid = -1;
  m_status = status;
  return status;
}

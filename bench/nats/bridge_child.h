// BridgeChild: zorbridge as a child process of a benchmark (its log thrown
// away), stopped with SIGTERM at the end; peakMemoryMB() reads its peak
// resident memory (VmHWM) while it runs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// The constructor starts the program named by ZORBRIDGE_PROGRAM and keeps its pid, which the
// destructor and peakMemoryMB() work on. After a failed spawn the pid is -1: the destructor then
// returns at once and peakMemoryMB() gives 0.
extern char** environ;

class BridgeChild {
 public:
  explicit BridgeChild(std::vector<std::string> arguments) {
    std::vector<std::string> words = {ZORBRIDGE_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must stay unchanged until posix_spawn
    // has returned.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BridgeChild() {
    // Without this check kill(-1) would signal every process the user may signal.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // With WNOHANG, 0 means still running; the exited child is reaped here.
    while (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // A copy would stop and reap the same pid twice.
  BridgeChild(const BridgeChild&) = delete;
  BridgeChild& operator=(const BridgeChild&) = delete;

  // The kernel gives kB, so 51200 yields 50.
  double peakMemoryMB() const {
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
  }

 private:
  pid_t m_pid = -1;
};

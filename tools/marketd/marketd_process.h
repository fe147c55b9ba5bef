// MarketdProcess: runs the simulator as a child process on free loopback
// ports, for tests and benchmarks. The constructor starts marketd with
// "--port 0" (every port chosen by the system), a private pipe name and the
// given further arguments, and waits for its first line, which names the
// ports. The destructor stops it with SIGTERM (SIGKILL after 30 s) and
// waits for it. One object per test; not shared between threads.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

class MarketdProcess {
 public:
  explicit MarketdProcess(const std::vector<std::string>& arguments = {});
  ~MarketdProcess();
  MarketdProcess(const MarketdProcess&) = delete;
  MarketdProcess& operator=(const MarketdProcess&) = delete;

  bool running() const { return m_controlPort > 0; }
  pid_t pid() const { return m_pid; }
  long controlPort() const { return m_controlPort; }
  long dataPort() const { return m_dataPort; }
  long requestPort() const { return m_requestPort; }
  long feedPort() const { return m_feedPort; }
  const std::string& pipeName() const { return m_pipe; }
  // "127.0.0.1:<control port>", the host text that reaches every link through
  // the control port.
  std::string host() const;
  // Whether the process is still alive (it has not crashed).
  bool alive();
  // Stops the process with the signal (SIGKILL after 30 s); answers its exit
  // status (as waitpid reports it).
  int stop(int signalNumber = SIGTERM);
  // Sends a signal (SIGKILL, SIGSTOP, SIGCONT) to the running process; false
  // when it is not running.
  bool signal(int number);

  // The path of the marketd program.
  static const char* program();

 private:
  pid_t m_pid = -1;
  long m_controlPort = 0;
  long m_dataPort = 0;
  long m_requestPort = 0;
  long m_feedPort = 0;
  std::string m_pipe;
  int m_status = -1;
};

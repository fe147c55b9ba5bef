// NatsServerProcess: a nats-server child process for tests and benchmarks,
// on a client port the server picks (-p -1) and found through its ports file,
// loopback only, with JetStream on a store directory of its own. The
// directory is removed and the server stopped (SIGTERM, then SIGKILL after
// 10 s) when the object goes. NatsServerProcess::missing() says why no test
// can run when nats-server is not installed, for GTEST_SKIP().
//
// NatsCluster: three such servers routed to each other in one cluster, the
// route ports chosen at random below 32768 (outside the system's range for
// ephemeral ports, so a client socket never holds one) and tried again on
// other ports when one was taken.
//
// One object per test; not shared between threads.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace zor_test {

class NatsServerProcess {
 public:
  static constexpr const char* program = "nats-server";

  // Empty when nats-server can be run, else the reason for a skip.
  static std::string missing() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/usr/sbin");
    for (std::string dir; std::getline(dirs, dir, ':');)
      if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return {};
    if (::access((std::string("/usr/sbin/") + program).c_str(), X_OK) == 0) return {};
    return "nats-server is not installed (scripts/install-deps.sh installs it from scripts/deps/nats.txt)";
  }

  // Starts the server with these further arguments (a -c config file, cluster
  // options) and waits up to 10 s for its ports file.
  explicit NatsServerProcess(std::vector<std::string> arguments = {}, std::string name = "n1")
      : m_arguments(std::move(arguments)), m_name(std::move(name)) {
    char pattern[] = "/tmp/zor-nats-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    m_dir = pattern;
    start();
  }
  ~NatsServerProcess() {
    stop();
    std::error_code ignored;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
  }
  NatsServerProcess(const NatsServerProcess&) = delete;
  NatsServerProcess& operator=(const NatsServerProcess&) = delete;

  bool running() const { return m_port > 0; }
  int port() const { return m_port; }
  // "nats://127.0.0.1:PORT" (the scheme is the caller's choice for TLS).
  std::string url(const std::string& scheme = "nats") const {
    return scheme + "://127.0.0.1:" + std::to_string(m_port);
  }
  const std::string& directory() const { return m_dir; }
  pid_t pid() const { return m_pid; }

  bool signal(int number) { return m_pid > 0 && ::kill(m_pid, number) == 0; }
  // SIGKILL and reap: the node is gone at once.
  void kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGCONT);
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  void stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGCONT);
    ::kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_pid = -1;
  }
  // Starts it again with the same arguments and store (after kill or stop).
  bool start() {
    if (m_dir.empty() || m_pid > 0) return false;
    m_port = 0;
    std::filesystem::create_directories(m_dir + "/ports");
    for (const auto& old : std::filesystem::directory_iterator(m_dir + "/ports")) std::filesystem::remove(old.path());
    std::vector<std::string> words = {program,   "-a",      "127.0.0.1",          "-p",
                                      "-1",      "-js",     "-sd",                m_dir + "/store",
                                      "-n",      m_name,    "--ports_file_dir",   m_dir + "/ports",
                                      "-l",      m_dir + "/server.log"};
    words.insert(words.end(), m_arguments.begin(), m_arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&m_pid, program, nullptr, nullptr, argv.data(), environ) != 0) {
      m_pid = -1;
      return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {  // it ended (a port in use, a bad option)
        m_pid = -1;
        return false;
      }
      if ((m_port = portFromFile()) > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop();
    return false;
  }
  // The server's log (for a failing test's message).
  std::string log() const {
    std::ifstream in(m_dir + "/server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  // The client port from <dir>/ports/nats-server_<pid>.ports ({"nats":["nats://127.0.0.1:PORT"], ...}).
  int portFromFile() const {
    std::ifstream in(m_dir + "/ports/" + program + "_" + std::to_string(m_pid) + ".ports");
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    const std::size_t client = json.find("\"nats\"");
    if (client == std::string::npos) return 0;
    const std::size_t host = json.find("127.0.0.1:", client);
    if (host == std::string::npos) return 0;
    return std::atoi(json.c_str() + host + 10);
  }

  std::vector<std::string> m_arguments;
  std::string m_name;
  std::string m_dir;
  pid_t m_pid = -1;
  int m_port = 0;
};

class NatsCluster {
 public:
  static constexpr int size = 3;

  // Further arguments for every node (a -c config file).
  explicit NatsCluster(const std::vector<std::string>& arguments = {}) {
    static std::atomic<unsigned> seed{static_cast<unsigned>(::getpid()) * 7919u};
    std::mt19937 random(seed.fetch_add(1) ^ static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> ports(20000, 32767);
    for (int attempt = 0; attempt < 5 && !running(); ++attempt) {
      m_nodes.clear();
      int route[size];
      for (int& port : route) port = ports(random);
      for (int i = 0; i < size; ++i) {
        std::string routes;
        for (int j = 0; j < size; ++j)
          if (j != i) routes += (routes.empty() ? "" : ",") + std::string("nats://127.0.0.1:") + std::to_string(route[j]);
        std::vector<std::string> words = arguments;
        words.insert(words.end(), {"--cluster_name", "zt", "--cluster", "nats://127.0.0.1:" + std::to_string(route[i]),
                                   "--routes", routes});
        m_nodes.push_back(std::make_unique<NatsServerProcess>(words, "n" + std::to_string(i + 1)));
        if (!m_nodes.back()->running()) break;
      }
    }
  }

  bool running() const {
    if (m_nodes.size() != size) return false;
    for (const auto& node : m_nodes)
      if (!node->running()) return false;
    return true;
  }
  NatsServerProcess& node(int i) { return *m_nodes[static_cast<std::size_t>(i)]; }
  // Every node's URL, comma-separated, as the programs take it.
  std::string urls(const std::string& scheme = "nats") const {
    std::string all;
    for (const auto& node : m_nodes) all += (all.empty() ? "" : ",") + node->url(scheme);
    return all;
  }

 private:
  std::vector<std::unique_ptr<NatsServerProcess>> m_nodes;
};

}  // namespace zor_test

// NatsServerProcess: a nats-server child process for tests and benchmarks,
// on client and monitoring ports the server picks (-p -1, -m -1) and found
// through its ports file,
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

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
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
  // A page of the monitoring port ("/jsz"), empty when it does not answer
  // within 2 s.
  std::string monitor(const std::string& path) const {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(m_monitorPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
      if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        char chunk[4096];
        while (std::chrono::steady_clock::now() < deadline && reply.size() < (1u << 20)) {
          pollfd ready{fd, POLLIN, 0};
          if (::poll(&ready, 1, 100) <= 0) continue;
          const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
          if (n <= 0) break;
          reply.append(chunk, static_cast<std::size_t>(n));
        }
      }
    }
    if (fd >= 0) ::close(fd);
    return reply;
  }
  // The server name of the JetStream meta leader as this node sees it.
  std::string metaLeader() const {
    const std::string page = monitor("/jsz");
    const std::size_t meta = page.find("\"meta_cluster\"");
    const std::size_t leader = page.find("\"leader\": \"", meta == std::string::npos ? 0 : meta);
    if (meta == std::string::npos || leader == std::string::npos) return {};
    const std::size_t from = leader + 11;
    return page.substr(from, page.find('"', from) - from);
  }
  const std::string& name() const { return m_name; }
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
    m_port = m_monitorPort = 0;
    std::filesystem::create_directories(m_dir + "/ports");
    for (const auto& old : std::filesystem::directory_iterator(m_dir + "/ports"))
      std::filesystem::remove(old.path());
    std::vector<std::string> words = {program,
                                      "-a",
                                      "127.0.0.1",
                                      "-p",
                                      "-1",
                                      "-m",
                                      "-1",
                                      "-js",
                                      "-sd",
                                      m_dir + "/store",
                                      "-n",
                                      m_name,
                                      "--ports_file_dir",
                                      m_dir + "/ports",
                                      "-l",
                                      m_dir + "/server.log"};
    words.insert(words.end(), m_arguments.begin(), m_arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Its output goes to a file, never to the test's own streams: a server
    // left behind by a test that died must not hold the test runner's pipe.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (m_dir + "/server.out").c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int spawned = ::posix_spawnp(&m_pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      m_pid = -1;
      return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {  // it ended (a port in use, a bad option)
        m_pid = -1;
        return false;
      }
      if ((m_port = portFromFile("nats")) > 0) {
        m_monitorPort = portFromFile("monitoring");
        return true;
      }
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
  int portFromFile(const std::string& key) const {
    std::ifstream in(m_dir + "/ports/" + program + "_" + std::to_string(m_pid) + ".ports");
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    const std::size_t client = json.find("\"" + key + "\"");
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
  int m_monitorPort = 0;
};

class NatsCluster {
 public:
  static constexpr int size = 3;

  // Further arguments for every node (a -c config file).
  explicit NatsCluster(const std::vector<std::string>& arguments = {}) {
    static std::atomic<unsigned> seed{static_cast<unsigned>(::getpid()) * 7919u};
    std::mt19937 random(seed.fetch_add(1) ^
                        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> ports(20000, 32767);
    for (int attempt = 0; attempt < 5 && !running(); ++attempt) {
      m_nodes.clear();
      int route[size];
      for (int& port : route) port = ports(random);
      for (int i = 0; i < size; ++i) {
        std::string routes;
        for (int j = 0; j < size; ++j)
          if (j != i)
            routes +=
                (routes.empty() ? "" : ",") + std::string("nats://127.0.0.1:") + std::to_string(route[j]);
        std::vector<std::string> words = arguments;
        words.insert(words.end(), {"--cluster_name", "zt", "--cluster",
                                   "nats://127.0.0.1:" + std::to_string(route[i]), "--routes", routes});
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
  // A node that leads neither JetStream's meta group nor the given server's
  // stream (name from the stream's info), so that its loss is only the loss
  // of a server; -1 when the meta leader is not known within 5 s.
  int plainNode(const std::string& streamLeader) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string meta;
    while (meta.empty() && std::chrono::steady_clock::now() < deadline) {
      meta = m_nodes[0]->metaLeader();
      if (meta.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (meta.empty()) return -1;
    for (int i = 0; i < size; ++i)
      if (node(i).name() != meta && node(i).name() != streamLeader) return i;
    return -1;
  }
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

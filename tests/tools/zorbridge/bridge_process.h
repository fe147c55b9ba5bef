// BridgeProcess: zorbridge as a child process for the tests, its log in a
// file of the test's own; stopped with SIGTERM (SIGKILL after 10 s) at the
// end. NatsPeek: a plain NATS client for looking at what the bridge sent
// (the stream's last values, live messages), every wait with a deadline.
#pragma once

#include <fcntl.h>
#include <nats/nats.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class BridgeProcess {
 public:
  BridgeProcess(std::vector<std::string> arguments, std::string logFile) : m_log(std::move(logFile)) {
    std::vector<std::string> words = {ZORBRIDGE_PROGRAM, "--status-interval", "1"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing of the bridge's on the test's own streams: a bridge left behind
    // by a test that died must not hold the test runner's pipe.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, m_log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BridgeProcess() { stop(); }
  BridgeProcess(const BridgeProcess&) = delete;
  BridgeProcess& operator=(const BridgeProcess&) = delete;

  bool signal(int number) { return m_pid > 0 && ::kill(m_pid, number) == 0; }
  // Waits up to `seconds` for the exit; its status (as waitpid gives it), -1 while running.
  int waitExit(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
        m_pid = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_pid > 0 ? -1 : m_status;
  }
  int stop() {
    if (m_pid <= 0) return m_status;
    ::kill(m_pid, SIGTERM);
    if (waitExit(10) == -1) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, &m_status, 0);
      m_pid = -1;
    }
    return m_status;
  }
  std::string log() const {
    std::ifstream in(m_log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Waits up to `seconds` for the text in the log.
  bool logShows(const std::string& text, int seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  std::string m_log;
  pid_t m_pid = -1;
  int m_status = -1;
};

// What a subject's message held.
using LastValues = std::map<std::string, std::string>;

class NatsPeek {
 public:
  explicit NatsPeek(const std::string& url, const char* user = nullptr, const char* password = nullptr) {
    natsOptions* options = nullptr;
    natsOptions_Create(&options);
    natsOptions_SetURL(options, url.c_str());
    if (user != nullptr) natsOptions_SetUserInfo(options, user, password);
    natsOptions_SetErrorHandler(
        options,
        [](natsConnection*, natsSubscription*, natsStatus s, void* self) {
          static_cast<NatsPeek*>(self)->asyncError = s;
        },
        this);
    status = natsConnection_Connect(&connection, options);
    natsOptions_Destroy(options);
    if (status == NATS_OK) natsConnection_JetStream(&js, connection, nullptr);
  }
  ~NatsPeek() {
    if (js != nullptr) jsCtx_Destroy(js);
    natsConnection_Close(connection);
    natsConnection_Destroy(connection);
  }
  NatsPeek(const NatsPeek&) = delete;
  NatsPeek& operator=(const NatsPeek&) = delete;

  // The last value of every subject under `filter` in ZORQ (an ordered
  // consumer delivering the last message per subject), within 10 s.
  LastValues lastValues(const std::string& filter = "zor.q.>") {
    LastValues out;
    jsSubOptions options;
    jsSubOptions_Init(&options);
    options.Stream = "ZORQ";
    options.Ordered = true;
    options.Config.DeliverPolicy = js_DeliverLastPerSubject;
    natsSubscription* sub = nullptr;
    if (js_SubscribeSync(&sub, js, filter.c_str(), nullptr, &options, nullptr) != NATS_OK) return out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      natsMsg* msg = nullptr;
      if (natsSubscription_NextMsg(&msg, sub, 1000) != NATS_OK) break;  // none left: a second of silence
      out[natsMsg_GetSubject(msg)] =
          std::string(natsMsg_GetData(msg), static_cast<std::size_t>(natsMsg_GetDataLength(msg)));
      jsMsgMetaData* meta = nullptr;
      const bool last = natsMsg_GetMetaData(&meta, msg) == NATS_OK && meta->NumPending == 0;
      if (meta != nullptr) jsMsgMetaData_Destroy(meta);
      natsMsg_Destroy(msg);
      if (last) break;
    }
    natsSubscription_Destroy(sub);
    return out;
  }

  natsStatus status = NATS_ERR;
  std::atomic<natsStatus> asyncError{NATS_OK};
  natsConnection* connection = nullptr;
  jsCtx* js = nullptr;
};

// A client written in Python (framing_client.py), speaking only the documented
// framing, receives the broadcasts of a running multiServer over TCP and over
// the pipe.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fanout_fixture.h"

using namespace fanout_test;

namespace {

// Runs the script while broadcasting numbered messages until it ends;
// answers its output.
std::string runClient(TestServer& server, const std::string& arguments) {
  std::string command = "python3 " ZOR_FRAMING_CLIENT " " + arguments + " 2>&1";
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return "<no python3>";
  std::atomic<bool> finished{false};
  std::thread broadcaster([&] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (unsigned long n = 0; !finished && std::chrono::steady_clock::now() < deadline; ++n) {
      std::string body = std::to_string(n);
      server.broadcastMsg(body.data(), body.size(), 0);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  std::string output;
  char line[256];
  while (fgets(line, sizeof line, child) != nullptr) output += line;
  int status = pclose(child);
  finished = true;
  broadcaster.join();
  return status == 0 ? output : "<exit " + std::to_string(status) + "> " + output;
}

}  // namespace

TEST(OtherLanguageClient, PythonReceivesBroadcastsOverTcpAndPipe) {
  std::string pipe = uniquePipe("python");
  TestServer server(pipe, 0, TestServer::Mode::handshake);
  ASSERT_TRUE(waitFor([&] { return server.up(); }));
  EXPECT_EQ(runClient(server, "tcp 127.0.0.1 " + std::to_string(server.tcpPort()) + " 200").substr(0, 3),
            "OK ");
  EXPECT_EQ(runClient(server, "pipe '" + pipePath(pipe) + "' 200").substr(0, 3), "OK ");
}

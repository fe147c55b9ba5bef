// PIPELINK: pipe names to sockets in the user's own directory, the entry
// points, and PipeLinkServer serving clients of the connection library.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/pipelink/pipe_path.h"
#include "tests/support/running_server.h"
#include "tests/support/wait_for.h"
#include "zor/connect.h"
#include "zor/pipelink.h"

namespace {

using zor_test::waitFor;

std::string uniqueName(const char* stem) {
  return std::string("\\PIPE\\ZORTEST\\") + stem + std::to_string(getpid());
}

class GreetingServer : public PipeLinkServer {
public:
  explicit GreetingServer(const char* name) : PipeLinkServer(name) {}
  ~GreetingServer() override { closeClients(); }
  void handleClient(void* client) override {
    static_cast<ServerConnection*>(client)->writeMsg("welcome", 7);
  }
};

using zor_test::RunningServer;

}  // namespace

TEST(PipePath, NamesMapToOneFileInAPrivateDirectory) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: refused with 87
  };
  const Case cases[] = {
      {"\\PIPE\\TESSEL\\DATA", "tessel.data.pipe"},
      {"\\pipe\\Tessel\\Data", "tessel.data.pipe"},
      {"TESSEL", "tessel.pipe"},
      {"\\PIPE\\a/b c", "a_b_c.pipe"},
      {"\\PIPE\\", nullptr},
      {"", nullptr},
      {"\\PIPE\\..\\etc", "__.etc.pipe"},  // cannot leave the directory
      {"\\PIPE\\\\x", nullptr},
      {"\\PIPE\\0123456789012345678901234567890123456789012345678901234567890123456789", nullptr},
  };
  for (const Case& c : cases) {
    std::string path;
    unsigned long rc = zor::pipelink::socketPath(c.name, &path);
    if (c.file == nullptr) {
      EXPECT_EQ(rc, 87u) << c.name;
      continue;
    }
    ASSERT_EQ(rc, 0u) << c.name;
    std::string directory = path.substr(0, path.rfind('/'));
    EXPECT_EQ(path.substr(directory.size() + 1), c.file);
    struct stat info {};
    ASSERT_EQ(lstat(directory.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());
  }
}

TEST(PipeLinkServer, ServesClientsAndRemovesThePipeWhenStopped) {
  std::string name = uniqueName("serve");
  std::string path;
  ASSERT_EQ(zor::pipelink::socketPath(name.c_str(), &path), 0u);
  {
    GreetingServer server(name.c_str());
    RunningServer running(server);
    ASSERT_TRUE(waitFor([&] { return server.isListening(); }));
    Connection link;
    ASSERT_EQ(connOpen(link, name.c_str()), connOk);
    char buffer[32];
    unsigned long got = 0;
    ASSERT_EQ(connReadMsg(link, buffer, sizeof buffer, &got), connOk);
    EXPECT_EQ(std::string(buffer, got), "welcome");
    ASSERT_TRUE(waitFor([&] { return server.subscriberCount() == 1; }));
    ASSERT_EQ(server.broadcastMsg("quote", 5, 0), connOk);
    ASSERT_EQ(connReadMsg(link, buffer, sizeof buffer, &got), connOk);
    EXPECT_EQ(std::string(buffer, got), "quote");

    GreetingServer rival(name.c_str());  // the same pipe is taken
    rival.run();
    EXPECT_EQ(rival.state(), 2);
    EXPECT_TRUE(server.isListening());
  }
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  Connection late;
  EXPECT_NE(connOpen(late, name.c_str()), connOk);
}

TEST(PipeLinkServer, ReclaimsAPipeLeftBehind) {
  std::string name = uniqueName("stale");
  std::string path;
  ASSERT_EQ(zor::pipelink::socketPath(name.c_str(), &path), 0u);
  FILE* leftover = fopen(path.c_str(), "w");  // nobody listens behind it
  ASSERT_NE(leftover, nullptr);
  fclose(leftover);
  GreetingServer server(name.c_str());
  RunningServer running(server);
  ASSERT_TRUE(waitFor([&] { return server.isListening() || server.state() == 2; }));
  EXPECT_TRUE(server.isListening());
}

TEST(PipeLinkEntries, BoundInTheirOwnVersionNode) {
  unsigned long rc = 0;
  const ConnTransport* pipe = connTransport('P', &rc);
  ASSERT_NE(pipe, nullptr);
  int handle = -1;
  EXPECT_EQ(pipe->open(&handle, "\\PIPE\\"), 87u);
  std::string absent = uniqueName("absent");
  EXPECT_NE(pipe->open(&handle, absent.c_str()), 0u);
}

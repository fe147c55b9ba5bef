// PIPELINK: pipe names to sockets in the user's own directory, the entry
// points, and PipeLinkServer serving clients of the connection library.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/pipelink/pipe_path.h"
#include "tests/support/running_server.h"
#include "tests/support/wait_for.h"
#include "zor/connect.h"
#include "zor/pipelink.h"

namespace {

using zor_test::waitFor;

// Checks how pipe names become socket files in a directory that belongs to the user alone, and how
// servers and clients meet there. The name tests call socketPath directly and inspect the
// directory it settles on; RuntimeDirectory moves XDG_RUNTIME_DIR where a test needs a fresh
// place. The server tests run a GreetingServer in the background, wait until it listens and only
// then connect. Names from uniqueName end in the process id, so test processes running side by
// side do not compete for one socket.
std::string uniqueName(const char* stem) {
  return std::string("\\PIPE\\ZORTEST\\") + stem + std::to_string(getpid());
}

class GreetingServer : public PipeLinkServer {
 public:
  explicit GreetingServer(const char* name) : PipeLinkServer(name) {}
  // This body runs while the object is still a GreetingServer; once it ends, a virtual call would
  // no longer reach the handleClient override.
  ~GreetingServer() override { closeClients(); }
  // Seven bytes leave out the terminating zero, so a reader has to go by the received length.
  void handleClient(void* client) override { static_cast<ServerConnection*>(client)->writeMsg("welcome", 7); }
};

using zor_test::RunningServer;

}  // namespace

// Case is folded, inner backslashes become dots, and slashes, spaces and dots become underscores.
// An empty name, an empty part between backslashes or an overlong name gives 87.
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
    // Splitting at the last slash also catches a slash that survived in the name: "a/b c" would
    // then leave "b c.pipe" instead of "a_b_c.pipe".
    std::string directory = path.substr(0, path.rfind('/'));
    EXPECT_EQ(path.substr(directory.size() + 1), c.file);
    struct stat info {};
    // lstat does not follow links, so a symbolic link in place of the directory would fail the
    // S_ISDIR check.
    ASSERT_EQ(lstat(directory.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());
  }
}

// Points $XDG_RUNTIME_DIR at a fresh private directory for one test and
// puts the variable back afterwards.
class RuntimeDirectory {
 public:
  RuntimeDirectory() {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array. The
    // directory it makes is open to its owner only.
    char pattern[] = "/tmp/zor-runtime-XXXXXX";
    path = mkdtemp(pattern);
    const char* old = getenv("XDG_RUNTIME_DIR");
    m_hadOld = old != nullptr;
    // The value is copied because the setenv below may invalidate the pointer getenv returned.
    if (m_hadOld) m_old = old;
    setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
  }
  ~RuntimeDirectory() {
    if (m_hadOld)
      setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(path);
  }
  std::string path;

 private:
  // Keeps a variable that was unset apart from one that was set to an empty text; the destructor
  // restores each differently.
  bool m_hadOld = false;
  std::string m_old;
};

TEST(PipePath, PipesLiveInTheRuntimeDirectoryWhenThereIsOne) {
  RuntimeDirectory runtime;
  std::string path;
  ASSERT_EQ(zor::pipelink::socketPath("\\PIPE\\QUOTES", &path), 0u);
  // The runtime directory starts out empty, so the zor-pipes level must have been created by the
  // socketPath call.
  EXPECT_EQ(path, runtime.path + "/zor-pipes/quotes.pipe");
  struct stat info {};
  ASSERT_EQ(lstat((runtime.path + "/zor-pipes").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(PipePath, ADirectoryThatIsNotTheUsersAloneIsRefused) {
  // What another user could have put there first: a directory open to all,
  // a link to a directory of theirs, a plain file, and (when the test may
  // give files away) a private directory of another owner.
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> make;  // false: cannot be set up here
  };
  // The umask can take bits away from the mode given to mkdir, so the open directory gets its 0777
  // through a separate chmod.
  const Case cases[] = {
      {"open to others",
       [](const std::string& d) { return mkdir(d.c_str(), 0700) == 0 && chmod(d.c_str(), 0777) == 0; }},
      {"a symbolic link", [](const std::string& d) { return symlink("/tmp", d.c_str()) == 0; }},
      {"a file", [](const std::string& d) { return close(open(d.c_str(), O_CREAT | O_WRONLY, 0600)) == 0; }},
      {"another owner",
       [](const std::string& d) {
         // Giving a directory away takes root. For an ordinary user the first operand is false,
         // nothing is created and the loop skips the case.
         return geteuid() == 0 && mkdir(d.c_str(), 0700) == 0 && chown(d.c_str(), 65534, 65534) == 0;
       }},
  };
  for (const Case& c : cases) {
    // Each case needs its own runtime directory, since all of them put something at the same
    // zor-pipes path.
    RuntimeDirectory runtime;
    if (!c.make(runtime.path + "/zor-pipes")) continue;
    std::string path;
    // Capturing has to start before the call that prints, and it ends at GetCapturedStderr, before
    // the server below runs.
    testing::internal::CaptureStderr();
    EXPECT_EQ(zor::pipelink::socketPath("\\PIPE\\QUOTES", &path), static_cast<unsigned long>(EACCES))
        << c.what;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("refusing the pipe directory"), std::string::npos)
        << c.what;
    GreetingServer server("\\PIPE\\QUOTES");
    // run() is called on the test's own thread, so the test relies on it returning when the pipe
    // cannot be set up. State 2 is how that failure shows.
    server.run();
    EXPECT_EQ(server.state(), 2) << c.what;
  }
}

TEST(PipeLinkServer, ServesClientsAndRemovesThePipeWhenStopped) {
  std::string name = uniqueName("serve");
  std::string path;
  // The path is worked out up front because it is checked again after the server is gone.
  ASSERT_EQ(zor::pipelink::socketPath(name.c_str(), &path), 0u);
  {
    GreetingServer server(name.c_str());
    // Declared after the server and therefore destroyed before it, so the runner never outlives
    // the object it refers to.
    RunningServer running(server);
    ASSERT_TRUE(waitFor([&] { return server.isListening(); }));
    Connection link;
    ASSERT_EQ(connOpen(link, name.c_str()), connOk);
    char buffer[32];
    unsigned long got = 0;
    ASSERT_EQ(connReadMsg(link, buffer, sizeof buffer, &got), connOk);
    EXPECT_EQ(std::string(buffer, got), "welcome");
    // Having read the greeting does not prove that the client is already counted as a subscriber;
    // a broadcast sent too early could miss it.
    ASSERT_TRUE(waitFor([&] { return server.subscriberCount() == 1; }));
    ASSERT_EQ(server.broadcastMsg("quote", 5, 0), connOk);
    ASSERT_EQ(connReadMsg(link, buffer, sizeof buffer, &got), connOk);
    EXPECT_EQ(std::string(buffer, got), "quote");

    // The loser must neither take over nor remove the socket of the server that is still running,
    // hence the second look at isListening below.
    GreetingServer rival(name.c_str());  // the same pipe is taken
    rival.run();
    EXPECT_EQ(rival.state(), 2);
    EXPECT_TRUE(server.isListening());
  }
  // Leaving the block destroyed the server, and the socket file has to be gone with it.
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
  // State 2 also ends the wait, so a failed start shows up at once in the check below instead of
  // using up the timeout.
  ASSERT_TRUE(waitFor([&] { return server.isListening() || server.state() == 2; }));
  EXPECT_TRUE(server.isListening());
}

TEST(PipeLinkEntries, BoundInTheirOwnVersionNode) {
  unsigned long rc = 0;
  const ConnTransport* pipe = connTransport('P', &rc);
  ASSERT_NE(pipe, nullptr);
  int handle = -1;
  // Nothing remains after the prefix, so the name is refused with the same 87 as in the table of
  // PipePath names.
  EXPECT_EQ(pipe->open(&handle, "\\PIPE\\"), 87u);
  std::string absent = uniqueName("absent");
  // This name is well formed but has no server behind it; only failure is required, not a
  // particular code.
  EXPECT_NE(pipe->open(&handle, absent.c_str()), 0u);
}

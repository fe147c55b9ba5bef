// Tests of ProfileStore: shared writes, concurrent writers, crashes, errors, garbage and odd files.
#include "zor/profile_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"
#include "write_hook.h"
#include "zor/iexception.h"

using zor::ProfileStore;
using zor_test::TempDir;

namespace {

// Exercises ProfileStore on real files, with a fresh temporary directory for each test. Several
// stores, threads and forked processes work on one path, and the results are read back through a
// store or as raw bytes with contentOf. Crashes are staged with a write hook that kills a child
// process in the middle of a save. Failures are compared by the id that errorIdOf takes from the
// exception.
std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the action and returns the id of the IException it throws, or 0 if it throws nothing. Other
// exception types pass through and fail the test.
unsigned long errorIdOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const IException& e) {
    return e.errorId();
  }
  return 0;
}

}  // namespace

// Both stores stay open throughout, so each read must pick up what the other one wrote since,
// without reopening.
TEST(ProfileStore, StoresSeeEachOthersWrites) {
  TempDir dir;
  ProfileStore a(dir.file("settings.ini"));
  ProfileStore b(dir.file("settings.ini"));
  EXPECT_FALSE(a.readString("APP", "key"));
  a.writeString("APP", "key", "one");
  EXPECT_EQ(b.readString("APP", "key"), "one");
  b.writeInteger("APP", "count", -17);
  EXPECT_EQ(a.readInteger("APP", "count"), -17);
  a.writeString("APP", "key", "two");
  EXPECT_EQ(b.readString("APP", "key"), "two");
  b.deleteKey("APP", "key");
  EXPECT_FALSE(a.readString("APP", "key"));
  EXPECT_EQ(a.applications(), std::vector<std::string>{"APP"});
  a.deleteApplication("APP");
  EXPECT_TRUE(b.applications().empty());
}

TEST(ProfileStore, DeletingFromMissingFileCreatesNothing) {
  TempDir dir;
  ProfileStore store(dir.file("none.ini"));
  store.deleteKey("A", "k");
  store.deleteApplication("A");
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.ini")));
}

TEST(ProfileStore, ConcurrentWritersFromThreadsAndAProcessLoseNoKey) {
  TempDir dir;
  const std::string path = dir.file("shared.ini");
  constexpr int kKeys = 60;
  pid_t child = ::fork();  // before any thread exists, so the child may allocate freely
  ASSERT_GE(child, 0);
  if (child == 0) {
    ProfileStore store(path);
    // Each writer has an application of its own, so a missing key can only mean that one writer
    // saved over another's change.
    for (int i = 0; i < kKeys; ++i) store.writeInteger("CHILD", "k" + std::to_string(i), i);
    ::_exit(0);
  }
  auto writer = [&](const std::string& app) {
    ProfileStore store(path);
    for (int i = 0; i < kKeys; ++i) store.writeInteger(app, "k" + std::to_string(i), i);
  };
  // The two threads run while the child process is writing too, so locking is tested within a
  // process and between processes.
  std::thread first(writer, "T1"), second(writer, "T2");
  first.join();
  second.join();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // A newly opened store must find all 180 values, 60 from each of the three writers.
  ProfileStore check(path);
  for (const char* app : {"T1", "T2", "CHILD"})
    for (int i = 0; i < kKeys; ++i) EXPECT_EQ(check.readInteger(app, "k" + std::to_string(i)), i) << app << i;
}

TEST(ProfileStore, WriterKilledBeforeRenameLeavesOldFileWhole) {
  TempDir dir;
  const std::string path = dir.file("crash.ini");
  ProfileStore store(path);
  store.writeString("A", "k", "old");
  const std::string before = contentOf(path);

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The hook is set after the fork and so exists only in the child; the parent's later write
    // runs normally.
    zor::setProfileWriteHook([] { ::raise(SIGKILL); });
    ProfileStore writer(path);
    writer.writeString("A", "k", std::string(100000, 'n'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Death by signal proves that the hook was reached; a child that got through its write would
  // have exited with 0.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(contentOf(path), before);
  EXPECT_EQ(store.readString("A", "k"), "old");
  // The next writer is not blocked by the dead one's lock and clears its leftovers.
  store.writeString("A", "k", "new");
  EXPECT_EQ(ProfileStore(path).readString("A", "k"), "new");
  auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
  // Only crash.ini may remain; a temporary file left by the killed writer would raise the count.
  EXPECT_EQ(entries, 1);
}

TEST(ProfileStore, FailuresCarryThePlatformErrorIds) {
  TempDir dir;
  EXPECT_EQ(errorIdOf([&] { ProfileStore(dir.file("missing/settings.ini")); }), zor::kProfileInvalidPath);
  // 300 characters exceed the 255 that common Linux file systems allow for one name.
  EXPECT_EQ(errorIdOf([&] { ProfileStore(dir.file(std::string(300, 'x'))); }), zor::kProfileInvalidPath);

  ProfileStore store(dir.file("ro.ini"));
  store.writeString("A", "k", "v");
  ::chmod(dir.file("ro.ini").c_str(), 0444);
  // Replacing a file by rename needs rights on the directory only, so the read-only mode counts
  // just because the store itself respects it.
  EXPECT_EQ(errorIdOf([&] { store.writeString("A", "k", "w"); }), zor::kProfileWriteProtected);
  EXPECT_EQ(store.readString("A", "k"), "v");

  std::filesystem::create_directory(dir.file("gone"));
  // The directory still exists when the store is opened; the error has to come from the later
  // write.
  ProfileStore orphan(dir.file("gone/settings.ini"));
  std::filesystem::remove(dir.file("gone"));
  EXPECT_EQ(errorIdOf([&] { orphan.writeString("A", "k", "v"); }), zor::kProfileInvalidPath);
}

TEST(ProfileStore, GarbageFileIsKeptAndStillUsable) {
  TempDir dir;
  const std::string path = dir.file("garbage.ini");
  {
    std::ofstream out(path, std::ios::binary);
    out << "\x01\x02 binary junk\n[unterminated\nno equals sign here\n";
  }
  // Capturing starts before the store exists, so messages from opening the file would be caught as
  // well.
  testing::internal::CaptureStderr();
  ProfileStore store(path);
  EXPECT_FALSE(store.readString("A", "k"));
  store.writeString("A", "k", "v");
  EXPECT_EQ(store.readString("A", "k"), "v");
  std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_NE(messages.find("no equals sign here"), std::string::npos);
  // Each line is reported once, although the file was read twice.
  EXPECT_EQ(messages.find("no equals sign here"), messages.rfind("no equals sign here"));
  std::string text = contentOf(path);
  // The three odd lines must survive the rewrite unchanged and next to each other.
  EXPECT_NE(text.find("\x01\x02 binary junk\n[unterminated\nno equals sign here\n"), std::string::npos);
}

// What is no regular file, or is over the size limit, is refused at once
// with a reason, for reading and for writing alike; nothing waits on a FIFO.
TEST(ProfileStore, RefusesFilesThatAreNotRegularOrTooLarge) {
  TempDir dir;
  const std::string fifo = dir.file("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string device = dir.file("device.ini");
  // The path itself is a symbolic link, so the store has to judge what the link leads to.
  std::filesystem::create_symlink("/dev/zero", device);
  const std::string large = dir.file("large.ini");
  // The temporary stream creates the file, which resize_file needs to exist. One byte over the
  // limit is the smallest size that must be refused.
  std::filesystem::resize_file((std::ofstream(large), large), zor::kProfileMaxFileSize + 1);  // sparse
  struct Case {
    std::string path;
    std::string reason;
    unsigned long id;
  };
  for (const Case& c : {Case{fifo, "is a FIFO, not a regular file", EINVAL},
                        Case{device, "is a device, not a regular file", EINVAL},
                        Case{large, "more than the limit of 67108864", EFBIG}}) {
    // Opening the store is outside the try block: the refusal is expected from the first read, not
    // from the constructor.
    ProfileStore store(c.path);
    // Stays empty if the read does not throw, and the search for the reason below then fails.
    std::string text;
    try {
      store.readString("APP", "key");
    } catch (const IException& e) {
      text = e.text();
      EXPECT_EQ(e.errorId(), c.id) << c.path;
    }
    EXPECT_NE(text.find(c.reason), std::string::npos) << c.path << ": " << text;
    EXPECT_EQ(errorIdOf([&] { store.writeString("APP", "key", "x"); }), c.id) << c.path;
  }
}

// Lines not understood are reported once per process, however many stores
// read the file.
TEST(ProfileStore, AnUnknownLineIsReportedOncePerProcess) {
  TempDir dir;
  const std::string path = dir.file("desk.ini");
  // The temporary stream is closed at the end of this statement, so the content is in the file
  // before a store reads it.
  std::ofstream(path) << "[WIN1]\nx=1\nthis line means nothing\n";
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    ProfileStore store(path);
    EXPECT_EQ(store.readString("WIN1", "x"), "1");
  }
  // A fourth store, this time for writing, must not report the line again either.
  ProfileStore writer(path);
  writer.writeString("WIN1", "y", "2");
  const std::string errors = testing::internal::GetCapturedStderr();
  std::size_t count = 0;
  // Each search starts one character behind the previous hit, so every occurrence is counted once.
  for (std::size_t at = errors.find("this line means nothing"); at != std::string::npos;
       at = errors.find("this line means nothing", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << errors;
}

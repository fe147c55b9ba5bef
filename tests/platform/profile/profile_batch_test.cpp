// ProfileBatch: one durable replace for many values, what the batch's thread
// and everyone else see meanwhile, and crashes at any point of a batch save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"
#include "write_hook.h"
#include "zor/iexception.h"
#include "zor/iprofile.h"
#include "zor/profile_store.h"

using zor::ProfileBatch;
using zor::ProfileStore;
using zor_test::TempDir;

namespace {

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST(ProfileBatch, OneReplaceVisibleToOthersOnlyAfterCommit) {
  TempDir dir;
  const std::string path = dir.file("desk.ini");
  ProfileStore store(path);
  store.writeString("OLD", "k", "v");
  store.writeString("KEEP", "k", "v");
  ino_t inodeBeforeCommit = 0;
  {
    ProfileBatch batch(dir.path() + "./desk.ini");  // another spelling of the same file
    IProfile platform(path.c_str());                // stores opened during the batch join it too
    platform.deleteElementWithApplication("OLD");
    for (int i = 0; i < 50; ++i) store.writeInteger("NEW", "k" + std::to_string(i), i);
    platform.addOrReplaceElementWithKey("k", IString("x"), "NEW");
    // This thread reads the batch; the file and other threads see the old state.
    EXPECT_FALSE(store.containsApplication("OLD"));
    EXPECT_EQ(platform.integerWithKey("k7", "NEW"), 7);
    EXPECT_EQ(platform.elementWithKey("k", "NEW"), IString("x"));
    std::thread([&] {
      EXPECT_TRUE(store.containsApplication("OLD"));
      EXPECT_FALSE(store.readString("NEW", "k7"));
      ProfileStore(path).writeString("OTHER", "k", "written meanwhile");
    }).join();
    EXPECT_EQ(contentOf(path).find("NEW"), std::string::npos);
    inodeBeforeCommit = inodeOf(path);
    batch.commit();
  }
  EXPECT_NE(inodeOf(path), inodeBeforeCommit);
  ProfileStore check(path);
  EXPECT_EQ(check.applications(), (std::vector<std::string>{"KEEP", "OTHER", "NEW"}));
  EXPECT_EQ(check.keys("NEW").size(), 51u);
  EXPECT_EQ(check.readInteger("NEW", "k49"), 49);
  EXPECT_EQ(check.readString("OTHER", "k"), "written meanwhile");
  // After the batch, writes go to the file one by one again.
  store.writeString("AFTER", "k", "v");
  EXPECT_EQ(ProfileStore(path).readString("AFTER", "k"), "v");
}

TEST(ProfileBatch, DroppedOrEmptyBatchLeavesTheFileAlone) {
  TempDir dir;
  const std::string path = dir.file("desk.ini");
  {
    ProfileBatch batch(path);
    ProfileStore(path).writeString("A", "k", "never written");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  {
    ProfileBatch batch(path);
    ProfileStore(path).deleteApplication("A");
    batch.commit();  // only deletes, of nothing: no file is created
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  ProfileStore(path).writeString("A", "k", "v");
  const ino_t inode = inodeOf(path);
  {
    ProfileBatch batch(path);
    ProfileStore(path).writeString("A", "k", "v");  // the same value: nothing to write
    batch.commit();
  }
  EXPECT_EQ(inodeOf(path), inode);
}

TEST(ProfileBatch, FailuresSurfaceFromCommitAndASecondBatchIsRefused) {
  TempDir dir;
  const std::string path = dir.file("ro.ini");
  ProfileStore(path).writeString("A", "k", "v");
  ::chmod(path.c_str(), 0444);
  ProfileBatch batch(path);
  try {
    ProfileBatch second(path);
    ADD_FAILURE() << "a second batch on the same file was opened";
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), static_cast<unsigned long>(EBUSY));
  }
  ProfileStore(path).writeString("A", "k", "w");
  try {
    batch.commit();
    ADD_FAILURE() << "a write-protected file was replaced";
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), zor::kProfileWriteProtected);
  }
  EXPECT_EQ(ProfileStore(path).readString("A", "k"), "v");
}

// A child saves generation after generation of 200 keys in batches and is
// killed at a random moment; the file must always hold one whole generation.
TEST(ProfileBatch, WriterKilledAnywhereLeavesOneWholeGeneration) {
  TempDir dir;
  const std::string path = dir.file("desk.ini");
  constexpr int kKeys = 200;
  auto saveGeneration = [&](long generation) {
    ProfileBatch batch(path);
    ProfileStore store(path);
    store.deleteApplication("DESK");
    for (int k = 0; k < kKeys; ++k)
      store.writeString("DESK", "k" + std::to_string(k), std::to_string(generation) + std::string(40, '.'));
    store.writeInteger("DESK", "generation", generation);
    batch.commit();
  };
  saveGeneration(0);
  std::mt19937 random(12345);
  long lastSeen = 0;
  for (int round = 0; round < 24; ++round) {
    const bool atWorstMoment = round % 4 == 3;  // after the flush, before the rename
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (atWorstMoment) zor::setProfileWriteHook([] { ::raise(SIGKILL); });
      for (long generation = lastSeen + 1;; ++generation) saveGeneration(generation);
    }
    if (!atWorstMoment)
      std::this_thread::sleep_for(
          std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    ProfileStore check(path);
    auto generation = check.readInteger("DESK", "generation");
    ASSERT_TRUE(generation) << "round " << round;
    EXPECT_GE(*generation, lastSeen);
    if (atWorstMoment) {
      EXPECT_EQ(*generation, lastSeen);
    }
    ASSERT_EQ(check.keys("DESK").size(), static_cast<std::size_t>(kKeys + 1));
    for (int k = 0; k < kKeys; ++k)
      ASSERT_EQ(check.readString("DESK", "k" + std::to_string(k)),
                std::to_string(*generation) + std::string(40, '.'))
          << "round " << round << " key " << k;
    lastSeen = *generation;
  }
  // The next writer clears what the killed ones left behind.
  saveGeneration(lastSeen + 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// One desktop per desktop file: a second lock on the same file is refused
// until the first is given up; a lock follows the file the desktop uses.
#include "desk/desktop_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class DesktopLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_directory = std::filesystem::temp_directory_path() /
                  ("desktop-lock-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_directory);
    std::filesystem::create_directories(m_directory);
  }
  void TearDown() override { std::filesystem::remove_all(m_directory); }
  std::string file(const char* name) const { return (m_directory / name).string(); }

  std::filesystem::path m_directory;
};

TEST_F(DesktopLockTest, SecondDesktopOnTheSameFileIsRefusedUntilTheFirstLetsGo) {
  auto first = std::make_unique<DesktopLock>();
  ASSERT_TRUE(first->take(file("desktop.ini")));
  DesktopLock second;
  EXPECT_FALSE(second.take(file("desktop.ini")));
  EXPECT_FALSE(second.held());
  EXPECT_NE(second.problem().find("another desktop uses"), std::string::npos) << second.problem();
  EXPECT_TRUE(second.take(file("desktop2.ini")));  // another file is free

  first.reset();
  EXPECT_TRUE(second.take(file("desktop.ini")));
  EXPECT_TRUE(DesktopLock().take(file("desktop2.ini")));  // taking the new file let go of the old
}

TEST_F(DesktopLockTest, LockFileThatCannotBeMadeIsReported) {
  DesktopLock lock;
  EXPECT_FALSE(lock.take(file("missing/desktop.ini")));
  EXPECT_NE(lock.problem().find("missing/desktop.ini.lock"), std::string::npos) << lock.problem();
}

}  // namespace

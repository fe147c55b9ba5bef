// BroadcastChannel end to end: a file sent by the transmitter tool through a
// channel that loses a burst of blocks is rebuilt by the real receiver
// library and appears once in the received-files list.
#include "links/broadcast_channel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace fs = std::filesystem;

TEST(BroadcastChannelTest, DeliveredFileIsListedWithSizeAndDestination) {
  zor_test::TempDir temp("zordesk_channel");
  const fs::path work = temp.directory();
  const fs::path before = fs::current_path();
  fs::current_path(work);  // the receiver works in the current directory
  ::setenv("ZOR_USER_PROFILE", (work / "os2user.ini").c_str(), 1);
  std::ofstream(work / "os2user.ini") << "[SATFEED]\npathDelivery=received\n";
  {
    std::ofstream data("kurse.bin", std::ios::binary);
    for (int i = 0; i < 20000; ++i) data.put(static_cast<char>(i * 7 % 251));
  }
  const std::string send = std::string(SATSEND_PROGRAM) +
                           " kurse.bin '\\out\\kurse.bin' 0 1 --burst 100:40 --seed 3 -o stream 2>/dev/null";
  ASSERT_EQ(std::system(send.c_str()), 0);
  fs::remove("kurse.bin");

  // The library names where it delivers, as the desktop asks it.
  const std::string root = BroadcastChannel::deliveryRoot(SATFEED_LIBRARY);
  EXPECT_EQ(root, (fs::current_path() / "received").string() + "/");
  ReceivedFiles files(root);
  BroadcastChannel channel(files, SATFEED_LIBRARY);
  ASSERT_EQ(channel.start("stream"), "");
  zor_test::waitFor([&] { return files.count() > 0; }, 120);
  channel.stop();
  EXPECT_GT(channel.blocksTaken(), 0u);
  ASSERT_EQ(files.count(), 1);
  EXPECT_EQ(files.entry(1).name, "kurse.bin");
  EXPECT_EQ(files.entry(1).size, 20000);
  EXPECT_EQ(files.entry(1).destination, "out");
  fs::current_path(before);
}

TEST(BroadcastChannelTest, MissingLibraryOrSourceIsReported) {
  ReceivedFiles files(fs::temp_directory_path());
  EXPECT_EQ(BroadcastChannel::deliveryRoot("/nonexistent/libsatfeed.so"), "");
  BroadcastChannel noLibrary(files, "/nonexistent/libsatfeed.so");
  EXPECT_NE(noLibrary.start("stream").find("cannot load"), std::string::npos);
  BroadcastChannel noSource(files, SATFEED_LIBRARY);
  EXPECT_EQ(noSource.start("/nonexistent/stream"), "cannot open /nonexistent/stream");
}

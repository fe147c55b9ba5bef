// ReceivedFiles: what counts as a delivery, and each delivery listed once.
#include "stores/received_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Writes files below a temporary root and checks what ReceivedFiles lists. baseline takes in what
// is already there, and each scan returns how many deliveries it added. The stream in this helper
// closes at the end of its statement, so a file is complete before the next scan.
void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(ReceivedFilesTest, ListsNewAndChangedDeliveriesButNotWorkingFiles) {
  zor_test::TempDir temp("zordesk_scan");
  const fs::path root = temp.directory();
  write(root / "old.txt", "from an earlier run");
  ReceivedFiles files(root);
  files.baseline();
  write(root / "recdat" / "0815.rdy", "x");
  write(root / "TRANSA" / "19981215.pro", "x");
  write(root / "test.dat", "x");
  write(root / "ORBIPLOT" / "UPDATES" / "map.lzh", "abcdef");
  write(root / "out" / "data.bin", "ab");
  // Five files were written, but those in recdat and TRANSA and test.dat are working files and do
  // not count.
  EXPECT_EQ(files.scan(), 2);
  EXPECT_EQ(files.scan(), 0);
  ASSERT_EQ(files.count(), 2);
  EXPECT_EQ(files.entry(1).name, "map.lzh");
  EXPECT_EQ(files.entry(1).size, 6);
  EXPECT_EQ(files.entry(1).destination, "ORBIPLOT/UPDATES");
  EXPECT_EQ(files.entry(2).destination, "out");
  // The new text is 15 bytes against 19, so the size changes too.
  write(root / "old.txt", "delivered again");
  EXPECT_EQ(files.scan(), 1);
  EXPECT_EQ(files.entry(3).destination, ".");
  EXPECT_EQ(files.entry(4).name, "");  // out of range
}

TEST(ReceivedFilesTest, MissingRootIsEmpty) {
  ReceivedFiles files("/nonexistent/zordesk");
  files.baseline();
  EXPECT_EQ(files.scan(), 0);
}

}  // namespace

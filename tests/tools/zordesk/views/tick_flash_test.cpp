// TickFlash: the changed columns of an update, the tick direction and one
// flash end per row.
#include "views/tick_flash.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "desk_samples.h"
#include "tests/support/wait_for.h"

namespace {

using namespace std::chrono_literals;

TEST(TickFlash, ChangedColumnsTicksAndOneEndPerFlash) {
  std::mutex mutex;
  std::vector<std::pair<long, TickFlash::ColumnMask>> ended;
  TickFlash flash([&](long row, TickFlash::ColumnMask columns) {
    std::lock_guard<std::mutex> lock(mutex);
    ended.emplace_back(row, columns);
  });
  Kurs before = lastUpdate(1, 1, 10.0f, 100000.0f);
  // Rows 1 and 2 both start at 10.00, so 10.5 is a rise for row 1 and 9.0 a fall for row 2.
  flash.reset({before, before});
  // Later times are offsets from this instant, so the flashing() checks do not depend on how fast
  // the test runs.
  auto now = TickFlash::Clock::now();
  EXPECT_EQ(flash.record(1, before, now), 0u);  // nothing changed
  Kurs up = lastUpdate(1, 1, 10.5f, 100100.0f);
  auto mask = flash.record(1, up, now);
  // Columns 28 and 29 are the changes computed from the last price, so they move with it.
  EXPECT_EQ(mask, (1u << kvLast) | (1u << kvTime) | (1u << 28) | (1u << 29));
  EXPECT_EQ(flash.tick(1), TickFlash::Tick::up);
  EXPECT_EQ(flash.record(1, lastUpdate(1, 1, 10.5f, 100200.0f), now + 50ms), 1u << kvTime);
  EXPECT_EQ(flash.tick(1), TickFlash::Tick::up) << "a trade at the same price keeps the tick";
  flash.record(2, lastUpdate(1, 2, 9.0f, 100000.0f), now);
  EXPECT_EQ(flash.tick(2), TickFlash::Tick::down);
  EXPECT_EQ(flash.flashing(1, now + 100ms), mask);
  // 100 ms past flashTime also lies beyond a flash counted from the second update at 50 ms.
  EXPECT_EQ(flash.flashing(1, now + TickFlash::flashTime + 100ms), 0u);
  // Row 5 was not in reset(), so there is nothing to compare with and no third end may follow.
  EXPECT_EQ(flash.record(5, up, now), 0u) << "a row first seen only has its values taken";

  zor_test::waitFor(
      [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return ended.size() >= 2;
      },
      3);
  // Leaves time for a surplus end to arrive; without it the count of 2 could pass too early.
  std::this_thread::sleep_for(300ms);
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(ended.size(), 2u) << "one end per row, the second update merged into the first flash";
  for (auto [row, columns] : ended)
    EXPECT_EQ(columns,
              row == 1 ? mask : TickFlash::changedColumns(before, lastUpdate(1, 2, 9.0f, 100000.0f)));
}

}  // namespace

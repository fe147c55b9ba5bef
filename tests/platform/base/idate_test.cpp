// Tests of IDate, ITime and the clock: calendar arithmetic, text, wrapping and the pinned clock.
#include <gtest/gtest.h>

#include "zor/clock.h"
#include "zor/idate.h"

TEST(IDate, CalendarArithmetic) {
  IDate friday(1998, 3, 6);
  EXPECT_EQ(friday.dayOfWeek(), IDate::friday);
  EXPECT_EQ((friday + 1).dayOfWeek(), IDate::saturday);
  EXPECT_EQ((friday + 3).dayOfWeek(), IDate::monday);
  EXPECT_EQ(IDate(2000, 1, 1).dayOfWeek(), IDate::saturday);
  // Day 32 is carried over: one past December 31 is January 1 of the next year.
  EXPECT_EQ(IDate(1998, 12, 32), IDate(1999, 1, 1));
  // 2000 is divisible by 400 and so a leap year, which gives February 29 days; 1900 below is
  // divisible by 100 only.
  EXPECT_EQ(IDate(2000, 3, 1) - IDate(2000, 2, 1), 29);
  EXPECT_EQ(IDate(1998, 12, 24).asString("%d.%m.%y"), "24.12.98");
  // 365 days less the 7 that follow December 24 make 358.
  EXPECT_EQ(IDate(1998, 12, 24).dayOfYear(), 358);
  EXPECT_TRUE(IDate::isValid(2000, 2, 29));
  EXPECT_FALSE(IDate::isValid(1900, 2, 29));
  EXPECT_EQ(IDate::monthName(12), "December");
  EXPECT_EQ(IDate::monthName(13), "");
}

TEST(ITime, TextAndWrapping) {
  EXPECT_EQ(ITime(17, 19, 30).asString("%H:%M:%S"), "17:19:30");
  // Times wrap at 24 hours both ways: 25 - 24 = 1, and -1 second is 86400 - 1 = 86399.
  EXPECT_EQ(ITime(25, 0, 0).hours(), 1);
  EXPECT_EQ(ITime(0, 0, -1).asSeconds(), 86399);
}

TEST(Clock, PinnedClockDrivesTodayAndNow) {
  zor::pinClock(1998, 12, 15, 9, 30, 5);
  EXPECT_EQ(IDate::today(), IDate(1998, 12, 15));
  EXPECT_EQ(ITime::now(), ITime(9, 30, 5));
  EXPECT_EQ(zor::localNow().tm_wday, 2);  // a Tuesday
  // The pin outlives the test body, so it has to be undone for tests that read the clock later.
  zor::unpinClock();
  EXPECT_NE(IDate::today().year(), 1998);
}

/// @file
/// The clock every part of the libraries reads "now" from (today's date, the
/// time of day). Tests pin it to a fixed moment; unpinned it follows the
/// system's local time. Pinning is process-wide and thread-safe.
#pragma once

#include <ctime>

namespace zor {

/// Makes the clock stand still at the given local date and time.
void pinClock(int year, int month, int day, int hour, int minute, int second);
/// Returns the clock to the system's local time.
void unpinClock();

/// The current local date and time broken down (tm_year is years since 1900,
/// tm_mon 0..11, tm_wday 0 = Sunday), from the pinned moment when pinned.
std::tm localNow();

}  // namespace zor

// The process-wide clock: system local time, or a pinned moment for tests.
#include "zor/clock.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace zor {
namespace {

std::mutex pinMutex;
std::atomic<bool> pinned{false};
std::tm pinnedMoment{};

}  // namespace

void pinClock(int year, int month, int day, int hour, int minute, int second) {
  std::tm moment{};
  moment.tm_year = year - 1900;
  moment.tm_mon = month - 1;
  moment.tm_mday = day;
  moment.tm_hour = hour;
  moment.tm_min = minute;
  moment.tm_sec = second;
  moment.tm_isdst = -1;
  std::mktime(&moment);  // normalises the fields and fills in the weekday
  std::lock_guard<std::mutex> lock(pinMutex);
  pinnedMoment = moment;
  pinned = true;
}

void unpinClock() { pinned = false; }

std::tm localNow() {
  if (pinned) {
    std::lock_guard<std::mutex> lock(pinMutex);
    if (pinned) return pinnedMoment;
  }
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm result{};
  localtime_r(&now, &result);
  return result;
}

}  // namespace zor

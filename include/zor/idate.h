/// @file
/// IDate and ITime: calendar dates and times of day as the platform's class
/// library offers them. "Today" and "now" are read through the clock of
/// zor/clock.h so that tests can pin them.
#pragma once

#include "zor/istring.h"

namespace zor {

class IDate {
 public:
  enum DayOfWeek { monday = 0, tuesday, wednesday, thursday, friday, saturday, sunday };

  IDate();                              ///< 1 January 1900
  IDate(int year, int month, int day);  ///< out-of-range values are normalised (32 Jan = 1 Feb)
  static IDate today();
  static bool isValid(int year, int month, int day);
  static IString monthName(int month);  ///< "January" .. "December", "" outside 1..12
  static IString dayName(DayOfWeek day);

  int year() const { return m_year; }
  int monthOfYear() const { return m_month; }
  int dayOfMonth() const { return m_day; }
  int dayOfYear() const;
  DayOfWeek dayOfWeek() const;
  long julianDate() const { return m_julian; }  ///< days since 1 January 4713 BC

  /// strftime-style text, for example asString("%d.%m.%y") gives "24.12.98".
  IString asString(const char* format = "%x") const;

  IDate operator+(long days) const;
  IDate operator-(long days) const;
  long operator-(const IDate& other) const { return m_julian - other.m_julian; }
  friend bool operator==(const IDate& a, const IDate& b) { return a.m_julian == b.m_julian; }
  friend bool operator!=(const IDate& a, const IDate& b) { return a.m_julian != b.m_julian; }
  friend bool operator<(const IDate& a, const IDate& b) { return a.m_julian < b.m_julian; }
  friend bool operator<=(const IDate& a, const IDate& b) { return a.m_julian <= b.m_julian; }
  friend bool operator>(const IDate& a, const IDate& b) { return a.m_julian > b.m_julian; }
  friend bool operator>=(const IDate& a, const IDate& b) { return a.m_julian >= b.m_julian; }

 private:
  explicit IDate(long julian);
  int m_year = 1900;
  int m_month = 1;
  int m_day = 1;
  long m_julian = 0;
};

class ITime {
 public:
  ITime() = default;                               ///< midnight
  ITime(int hours, int minutes, int seconds = 0);  ///< wraps around midnight
  static ITime now();

  int hours() const { return static_cast<int>(m_seconds / 3600); }
  int minutes() const { return static_cast<int>(m_seconds / 60 % 60); }
  int seconds() const { return static_cast<int>(m_seconds % 60); }
  long asSeconds() const { return m_seconds; }

  /// strftime-style text, for example asString("%H:%M:%S") gives "17:19:30".
  IString asString(const char* format = "%X") const;

  friend bool operator==(const ITime& a, const ITime& b) { return a.m_seconds == b.m_seconds; }
  friend bool operator!=(const ITime& a, const ITime& b) { return a.m_seconds != b.m_seconds; }
  friend bool operator<(const ITime& a, const ITime& b) { return a.m_seconds < b.m_seconds; }

 private:
  long m_seconds = 0;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IDate;
using zor::ITime;
#endif

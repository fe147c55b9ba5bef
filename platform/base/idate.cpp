// IDate and ITime over Julian day numbers and seconds since midnight.
#include "zor/idate.h"

#include <ctime>

#include "zor/clock.h"

namespace zor {

namespace {

// Julian day number of a proleptic Gregorian date (Fliegel and Van Flandern).
long julianFromCivil(long year, long month, long day) {
  // a is 1 for January and February and 0 for later months, so the year is counted from March and
  // a leap day falls at its very end.
  long a = (14 - month) / 12;
  long y = year + 4800 - a;
  long m = month + 12 * a - 3;
  // (153 * m + 2) / 5 is the number of days before month m, with March as 0: 31 for April, 61 for
  // May. For 1 January 1900, y is 6699 and m is 10, which gives 2415021.
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

void civilFromJulian(long julian, int& year, int& month, int& day) {
  long a = julian + 32044;
  // 146097 days make 400 Gregorian years and 1461 days make four years, so b counts centuries and
  // d the years within one.
  long b = (4 * a + 3) / 146097;
  long c = a - 146097 * b / 4;
  long d = (4 * c + 3) / 1461;
  long e = c - 1461 * d / 4;
  long m = (5 * e + 2) / 153;
  day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  // m runs from March as 0, so 10 and 11 are January and February: m / 10 is then 1, which takes
  // 12 off the month and adds one to the year.
  month = static_cast<int>(m + 3 - 12 * (m / 10));
  year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

IString format(const std::tm& moment, const char* pattern) {
  char buffer[256];
  // strftime answers 0 when the text does not fit the buffer, so an overlong result comes out
  // empty, not cut.
  std::size_t length = std::strftime(buffer, sizeof buffer, pattern ? pattern : "", &moment);
  return IString(buffer, length);
}

const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const dayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

}  // namespace

IDate::IDate() : IDate(1900, 1, 1) {}

IDate::IDate(int year, int month, int day) {
  // Normalise months outside 1..12 first, then let the day count carry over.
  long months = static_cast<long>(year) * 12 + (month - 1);
  // Rounds down for negative counts too: year 0, month 0 gives months = -1, hence y = -1 and m =
  // 12.
  long y = months >= 0 ? months / 12 : (months - 11) / 12;
  long m = months - y * 12 + 1;
  m_julian = julianFromCivil(y, m, 1) + (day - 1);
  civilFromJulian(m_julian, m_year, m_month, m_day);
}

IDate::IDate(long julian) : m_julian(julian) { civilFromJulian(julian, m_year, m_month, m_day); }

IDate IDate::today() {
  std::tm now = zor::localNow();
  return IDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
}

bool IDate::isValid(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return false;
  // The constructor carries surplus days over, so 30 February comes back as a day in March and
  // fails the comparison.
  IDate date(year, month, day);
  return date.m_month == month && date.m_day == day;
}

IString IDate::monthName(int month) { return month >= 1 && month <= 12 ? monthNames[month - 1] : ""; }

IString IDate::dayName(DayOfWeek day) { return day >= monday && day <= sunday ? dayNames[day] : ""; }

int IDate::dayOfYear() const { return static_cast<int>(m_julian - julianFromCivil(m_year, 1, 1) + 1); }

// Day number 2415021, 1 January 1900, is divisible by 7 and was a Monday, so remainder 0 matches
// the first entry of dayNames.
IDate::DayOfWeek IDate::dayOfWeek() const { return static_cast<DayOfWeek>(m_julian % 7); }

IString IDate::asString(const char* pattern) const {
  std::tm moment{};
  moment.tm_year = m_year - 1900;
  moment.tm_mon = m_month - 1;
  moment.tm_mday = m_day;
  // tm_wday counts from Sunday as 0, so Sunday's 6 has to wrap to 0. strftime reads this field and
  // tm_yday as given and does not derive them from the date.
  moment.tm_wday = (dayOfWeek() + 1) % 7;
  moment.tm_yday = dayOfYear() - 1;
  return format(moment, pattern);
}

IDate IDate::operator+(long days) const { return IDate(m_julian + days); }
IDate IDate::operator-(long days) const { return IDate(m_julian - days); }

ITime::ITime(int hours, int minutes, int seconds) {
  long total = (static_cast<long>(hours) * 3600 + static_cast<long>(minutes) * 60 + seconds) % 86400;
  // The remainder keeps the sign of the total: -1 second becomes 86399, which is 23:59:59, while
  // 24:00:00 has already wrapped to 0.
  m_seconds = total < 0 ? total + 86400 : total;
}

ITime ITime::now() {
  std::tm now = zor::localNow();
  return ITime(now.tm_hour, now.tm_min, now.tm_sec);
}

IString ITime::asString(const char* pattern) const {
  std::tm moment{};
  moment.tm_hour = hours();
  moment.tm_min = minutes();
  moment.tm_sec = seconds();
  moment.tm_mday = 1;
  moment.tm_year = 100;
  return format(moment, pattern);
}

}  // namespace zor

#include "till/opdb/LocalTime.h"

#include <cstdint>

#include "platform/clock/CivilDays.h"

namespace brenlo::opdb {

namespace {

SYSTEMTIME FromTm(const std::tm& tm) {
  SYSTEMTIME st{};
  st.wYear = static_cast<uint16_t>(tm.tm_year + 1900);
  st.wMonth = static_cast<uint16_t>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<uint16_t>(tm.tm_wday);
  st.wDay = static_cast<uint16_t>(tm.tm_mday);
  st.wHour = static_cast<uint16_t>(tm.tm_hour);
  st.wMinute = static_cast<uint16_t>(tm.tm_min);
  st.wSecond = static_cast<uint16_t>(tm.tm_sec);
  return st;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

}  // namespace

SYSTEMTIME LocalSystemTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return FromTm(tm);
}

// UTC is the proleptic Gregorian calendar of 86,400-second days: worked out by arithmetic, as the
// system's gmtime and timegm give it (their search over the calendar costs more than a line of a report).
SYSTEMTIME UtcSystemTime(std::time_t t) {
  const int64_t days = FloorDiv(static_cast<int64_t>(t), 86400);
  const int64_t second = static_cast<int64_t>(t) - days * 86400;
  const clock::CivilDate date = clock::CivilFromDays(days);
  std::tm tm{};
  tm.tm_year = static_cast<int>(date.year - 1900);
  tm.tm_mon = date.month - 1;
  tm.tm_mday = date.day;
  tm.tm_wday = static_cast<int>(FloorMod(days + 4, 7));   // 1970-01-01 was a Thursday
  tm.tm_hour = static_cast<int>(second / 3600);
  tm.tm_min = static_cast<int>(second / 60 % 60);
  tm.tm_sec = static_cast<int>(second % 60);
  return FromTm(tm);
}

std::time_t UtcTimeOf(const SYSTEMTIME& utc) {
  // A month out of 1 to 12 moves the year, as timegm takes it; days, hours, minutes and seconds out of
  // their ranges simply add.
  const int64_t month0 = static_cast<int64_t>(utc.wMonth) - 1;
  const int64_t year = static_cast<int64_t>(utc.wYear) + FloorDiv(month0, 12);
  const int month = static_cast<int>(FloorMod(month0, 12)) + 1;
  const int64_t days = clock::DaysFromCivil(year, month, 1) + static_cast<int64_t>(utc.wDay) - 1;
  return static_cast<std::time_t>(days * 86400 + static_cast<int64_t>(utc.wHour) * 3600 +
                                  static_cast<int64_t>(utc.wMinute) * 60 + static_cast<int64_t>(utc.wSecond));
}

std::time_t LocalTimeMake(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace brenlo::opdb

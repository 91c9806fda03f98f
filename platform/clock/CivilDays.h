// Days of the proleptic Gregorian calendar counted from 1 January 1970, and back: the arithmetic that
// date columns, UTC times and day folders share (H. Hinnant's civil calendar algorithms). Exact for
// every year an int64_t of days can hold, before 1970 as after.
#pragma once
#include <cstdint>

namespace brenlo::clock {

// A year, month and day of the calendar.
struct CivilDate {
  int64_t year = 1970;
  int month = 1;   // 1 to 12
  int day = 1;     // 1 to 31
};

// The days from 1 January 1970 to the date (negative before it). The month must be 1 to 12; a day past
// the month's last counts on into the next month (31 April is 1 May), and day 0 is the month's eve.
inline int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The date that many days from 1 January 1970.
inline CivilDate CivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  CivilDate out;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = yoe + era * 400 + (out.month <= 2 ? 1 : 0);
  return out;
}

}  // namespace brenlo::clock

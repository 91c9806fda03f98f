// UTC moments and their SYSTEMTIME both ways, as the system's gmtime and timegm give them: across
// leap days and centuries, before 1970 and after 2038, and a SYSTEMTIME whose fields stand out of
// their ranges (a month 0 or 13, the 31st of February, an hour 24, a second 60).
#include <gtest/gtest.h>

#include <ctime>

#include "till/opdb/LocalTime.h"

namespace {

// The fields of a SYSTEMTIME against those gmtime gives (milliseconds 0).
bool SameAsGmtime(const SYSTEMTIME& s, std::time_t t) {
  std::tm g{};
  gmtime_r(&t, &g);
  return s.wYear == g.tm_year + 1900 && s.wMonth == g.tm_mon + 1 && s.wDayOfWeek == g.tm_wday && s.wDay == g.tm_mday &&
         s.wHour == g.tm_hour && s.wMinute == g.tm_min && s.wSecond == g.tm_sec && s.wMilliseconds == 0;
}

std::time_t SystemTimegm(const SYSTEMTIME& s) {
  std::tm tm{.tm_sec = s.wSecond, .tm_min = s.wMinute, .tm_hour = s.wHour, .tm_mday = s.wDay, .tm_mon = s.wMonth - 1,
             .tm_year = s.wYear - 1900, .tm_wday = 0, .tm_yday = 0, .tm_isdst = 0, .tm_gmtoff = 0, .tm_zone = nullptr};
  return timegm(&tm);
}

TEST(LocalTimeTest, UtcMomentsAsTheSystemGivesThem) {
  const std::time_t day = 86400;
  const std::time_t moments[] = {0, 1, day - 1, -1, -day, -day * 366 - 7, 68169600 /* 1972-02-29 */,
                                 951782400 /* 2000-02-29 */, 951868800 - 1, 1709164800 /* 2024-02-29 */,
                                 1774656000 + 3599, 2147483647, 2147483648LL, 4107542400LL /* 2100-03-01 */,
                                 4107542400LL - 1, 13574563200LL /* 2400-03-01 */, 946684799, 946684800};
  for (const std::time_t t : moments) {
    const SYSTEMTIME ours = brenlo::opdb::UtcSystemTime(t);
    EXPECT_TRUE(SameAsGmtime(ours, t)) << t;
    EXPECT_EQ(brenlo::opdb::UtcTimeOf(ours), t) << t;
  }
  // Every day of four years around a leap day of a century, at a moment of its own.
  for (std::time_t t = 946684800 - 400 * day; t < 946684800 + 1100 * day; t += day + 3607) {
    const SYSTEMTIME ours = brenlo::opdb::UtcSystemTime(t);
    EXPECT_TRUE(SameAsGmtime(ours, t)) << t;
    EXPECT_EQ(brenlo::opdb::UtcTimeOf(ours), t) << t;
  }
}

TEST(LocalTimeTest, FieldsOutOfTheirRangesAddAsTimegmTakesThem) {
  const struct {
    uint16_t year, month, day, hour, minute, second;
  } cases[] = {{2026, 0, 15, 12, 0, 0},   {2026, 13, 1, 0, 0, 0},  {2026, 25, 1, 0, 0, 0}, {2026, 2, 31, 0, 0, 0},
               {2024, 2, 30, 0, 0, 0},    {2026, 3, 0, 0, 0, 0},   {2026, 3, 1, 24, 0, 0}, {2026, 3, 1, 23, 60, 0},
               {2026, 3, 1, 23, 59, 60},  {2026, 12, 31, 23, 59, 61}, {1970, 1, 1, 0, 0, 0}, {2000, 0, 0, 0, 0, 0},
               {2026, 5, 4, 100, 1000, 10000}, {0, 0, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    SYSTEMTIME s{};
    s.wYear = c.year;
    s.wMonth = c.month;
    s.wDay = c.day;
    s.wHour = c.hour;
    s.wMinute = c.minute;
    s.wSecond = c.second;
    s.wMilliseconds = 999;
    EXPECT_EQ(brenlo::opdb::UtcTimeOf(s), SystemTimegm(s))
        << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
  }
}

}  // namespace

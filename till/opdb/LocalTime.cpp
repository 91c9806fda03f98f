#include "till/opdb/LocalTime.h"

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

}  // namespace

SYSTEMTIME LocalSystemTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return FromTm(tm);
}

SYSTEMTIME UtcSystemTime(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  return FromTm(tm);
}

std::time_t UtcTimeOf(const SYSTEMTIME& utc) {
  std::tm tm{};
  tm.tm_year = utc.wYear - 1900;
  tm.tm_mon = utc.wMonth - 1;
  tm.tm_mday = utc.wDay;
  tm.tm_hour = utc.wHour;
  tm.tm_min = utc.wMinute;
  tm.tm_sec = utc.wSecond;
  return timegm(&tm);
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

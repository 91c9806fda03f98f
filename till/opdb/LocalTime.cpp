#include "till/opdb/LocalTime.h"

namespace brenlo::opdb {

SYSTEMTIME LocalSystemTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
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

}  // namespace brenlo::opdb

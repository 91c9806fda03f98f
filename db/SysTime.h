// The Windows SYSTEMTIME record, as the system's record structures and date columns use it, and its
// conversion to and from OLE dates (days since 30 December 1899, fraction = time of day).
#pragma once
#include "db/KWDB8Api.h"
#include <cstdint>

struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;
  uint16_t wDayOfWeek;   // 0 = Sunday
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is eight 16-bit fields");

// Splits an OLE date into its parts (milliseconds rounded); false outside years 100 to 9999.
KWDB8_API bool OleDateToSystemTime(double oleDate, SYSTEMTIME& out);
// Builds the OLE date of a SYSTEMTIME (wDayOfWeek ignored); false for a month, day or time out of range.
KWDB8_API bool SystemTimeToOleDate(const SYSTEMTIME& in, double& oleDate);

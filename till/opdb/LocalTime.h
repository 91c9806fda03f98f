// A moment as the local SYSTEMTIME the records and change scripts hold.
#pragma once
#include <ctime>

#include "db/SysTime.h"

namespace brenlo::opdb {

// The local time of `t` (milliseconds 0).
SYSTEMTIME LocalSystemTime(std::time_t t);
inline SYSTEMTIME LocalSystemTimeNow() { return LocalSystemTime(std::time(nullptr)); }
// The same moment as the system (UTC) time the account and attendance events carry, and back.
SYSTEMTIME UtcSystemTime(std::time_t t);
std::time_t UtcTimeOf(const SYSTEMTIME& utc);
// The moment of a local date and time (the clocks' summer time found by the system); month 1 to 12.
std::time_t LocalTimeMake(int year, int month, int day, int hour = 0, int minute = 0);

}  // namespace brenlo::opdb

// A moment as the local SYSTEMTIME the records and change scripts hold.
#pragma once
#include <ctime>

#include "db/SysTime.h"

namespace brenlo::opdb {

// The local time of `t` (milliseconds 0).
SYSTEMTIME LocalSystemTime(std::time_t t);
inline SYSTEMTIME LocalSystemTimeNow() { return LocalSystemTime(std::time(nullptr)); }

}  // namespace brenlo::opdb

/*
 * Both calls log once that attendance is unavailable; auto clock-in answers 1, the clock key
 * answers 0.
 */
#include "till/accounts/Attendance.h"

#include "till/base/Log.h"

namespace {

void AttendanceNotAvailable() {
  if (LogOnce("Time and attendance")) LogPrintf("Time and attendance not available");
}

}  // namespace

int AttendanceAutoClockIn(int, int) {
  AttendanceNotAvailable();
  return 1;
}

int AttendanceClock(int, int) {
  AttendanceNotAvailable();
  return 0;
}

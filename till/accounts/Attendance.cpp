#include "till/accounts/Attendance.h"

#include <atomic>

#include "till/base/Log.h"

namespace {

std::atomic<bool> g_AttendanceLogged{false}, g_DepositsLogged{false};

void AttendanceNotAvailable() {
  if (!g_AttendanceLogged.exchange(true)) LogPrintf("Time and attendance not available");
}

}  // namespace

int AttendanceEnabled() { return 0; }

int AttendanceAutoClockIn(int, int) {
  AttendanceNotAvailable();
  return 1;
}

int AttendanceClock(int, int) {
  AttendanceNotAvailable();
  return 0;
}

int DepositsMenu(int) {
  if (!g_DepositsLogged.exchange(true)) LogPrintf("DepositsMenu: customer deposits menu not available");
  return 0;
}

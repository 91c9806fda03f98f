// The attendance clock as trading reaches it. The clock is not built on this till yet: it says once in
// the log that it is not available and answers as the feature switched off does.
#pragma once

#include "till/accounts/AttendanceService.h"
// Clocks the server in when his last attendance event left him out, asking for his password when
// `askPassword` is set; 1 when there was nothing to do.
int AttendanceAutoClockIn(int server, int askPassword);
// The Time & Attendance key for a server; nonzero when an event was recorded.
int AttendanceClock(int server, int flag);

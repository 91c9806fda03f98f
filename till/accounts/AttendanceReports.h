// The attendance reports, written on this till's report printer and shown in the report viewer: who is
// in (the status report), and each server's actions over a period of days paired into time worked and
// break time (the server report). Times print in local time; a manager's correction time prints as the
// data master stored it (its local time).
#pragma once
#include <string>

#include "till/accounts/AttendanceEvents.h"

namespace brenlo::spooler {
struct SpoolJob;
}

// Every server (all 1) or only those present: 1 when written, 0 when refused or without a printer.
int AttendanceStatusReport(int all);
// Server `server` (0 every server with something in the period) from the local day year-month-day for
// `days` days: 1 when written.
int AttendanceServerReport(int server, int year, int month, int day, int days);
// One server's part of the server report from the first to the last local day (local midnights);
// whether the server had anything in the period.
bool AttendanceServerSection(brenlo::spooler::SpoolJob* job, int server, const SYSTEMTIME& first, const SYSTEMTIME& last,
                             bool force);
// Whole minutes of a span in seconds: rounded to the second, then cut to minutes.
int AttendanceSpanMinutes(double seconds);

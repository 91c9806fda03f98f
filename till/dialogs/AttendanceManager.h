// The T&A manager at the till: a menu of the attendance reports (on the data master, over a period
// chosen on the panel "ATTENDREPDATES"), the day editor, the adding of past actions and the clock for a
// server named by number.
#pragma once

// The period last chosen while reports follow one another: start date (year 0 none) and days.
struct AttendancePeriod {
  int year = 0, month = 0, day = 0;
  int days = 1;
};

// The menu for the managing server: 1 when left, 0 when refused (off-line).
int AttendanceManagerMenu(int manager);
// The period on "ATTENDREPDATES": 1 confirmed (the start and days out, kept in `state`), 0 cancelled.
int AttendanceReportDates(AttendancePeriod& state, int& year, int& month, int& day, int& days);

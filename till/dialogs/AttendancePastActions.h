// The T&A manager's "Advanced edit": actions a server forgot to record, added at a chosen date and
// time in the past. Only the actions that continue the server's status at that moment are offered;
// when a later action already exists the inserted one is closed again by its complement before it, and
// the two are stored together or not at all. It runs under the T&A manager lock.
#pragma once

#include "db/SysTime.h"

// The past actions for a server named by number (the managing server is not recorded with them): 1
// when the manager ends after a success, 0 when the lock is held elsewhere or an input is cancelled.
int AttendanceAddPastActions(int manager);
// A date chosen on the prompt box (the day before, the day after or one typed DD.MM.YY), bounded by
// `lower` and `upper` when given: true with `date` the day chosen, its time 0.
bool AttendanceDateChooser(SYSTEMTIME& date, const SYSTEMTIME* lower, const SYSTEMTIME* upper);
// A time typed HH.MM (24 hours) under `text` ("Enter time HH.MM (24hr)" when null): false cancelled.
bool AttendanceTimePrompt(int& hour, int& minute, const char* text);

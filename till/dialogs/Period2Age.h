// The age check of the second totals period (its end, clear and reports belong to the payments' day
// end).
#pragma once
#include <cstdint>

// When "Period2Last" does not exist yet, records now as the period's start (the main worker's start).
void Period2LastInit();
// 1 (with a log line) when the last clear of period 2 lies more whole days back than "PERIOD2MAXDAYS"
// (default 1000; below 365 the check is off), else 0. A stored date that is no date is logged and
// counts as not too old.
int Period2TooOld();
// The same against a given moment (seconds since the epoch).
int Period2TooOldAt(int64_t now);

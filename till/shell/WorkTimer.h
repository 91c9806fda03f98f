// The 10 ms timer of the user-interface work thread: its jobs every tick and every 1, 5, 30 and 60
// seconds, then the work housekeeping.
#pragma once
#include <cstdint>
#include <functional>

struct WorkTimerState {
  int64_t previous = 0;       // wall-clock milliseconds of the previous tick
  bool busy = false;
  int acc1s = 0, acc5s = 0, acc30s = 0, acc60s = 0;
  int accountsEnabled = -1;   // system setting AccountsEnable, read once
};

// One tick at wall-clock time now (milliseconds); stopping tells whether the threads are ending.
void WorkTimerProc(WorkTimerState& w, int64_t now, const std::function<bool()>& stopping);

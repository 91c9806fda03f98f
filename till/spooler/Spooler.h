// The spooler of this till: finds the jobs that any till closed into the folders of this till's
// printers and prints them, a little per call, on the work thread's 10 ms timer (no thread of its own).
#pragma once

namespace brenlo::spooler {

// Scans the folders of the printers without a job and opens the oldest job of each; the number opened.
int spoolr_look();
// One round over the printers: advances every print procedure; 0, or the last failure of the round.
int spoolr_do();
// Counts the printers' timers down by the milliseconds elapsed.
void SpoolTimersTick(int elapsedMs);
// The work thread's tick before each round: the timers, by the time passed since the last tick.
void SpoolerTick();
// Abandons every job in progress: each is deleted from its folder.
void SpoolAbortAll();
// Pauses (1) or resumes (0) the scan: while paused no new job starts.
void SpoolPauseLook(int on);
struct PrinterEntry;
// Whether a job of the printer is in progress or waiting in its folder (held printers' too).
bool SpoolJobPending(const PrinterEntry& printer);

}  // namespace brenlo::spooler

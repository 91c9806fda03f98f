// The spooler of this till: finds the jobs that any till closed into the folders of this till's
// printers and prints them, a little per call, on the work thread's 10 ms timer (no thread of its own).
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "platform/net/Poller.h"

namespace brenlo::spooler {

// Scans the folders of the printers without a job and opens the oldest job of each; the number opened.
int spoolr_look();
// One round over the printers: advances every print procedure; 0, or the last failure of the round.
int spoolr_do();
// The steps of a job closed on this till that need no wait, made on the closing thread itself while
// the work thread is being woken (a thread's wake costs more than the steps): when the printer
// (ownerTill, name) is a network printer whose connection is made and that prints a job from memory
// (SpoolFresh.h) or can take one, the job's start (its status asked), and its lines once the printer
// has answered, as far as its socket takes them. Every other wait stays the work thread's: the printer's
// answer to the job's start is waited for up to startWaitMs only (after a look of 20 us), nothing is
// done while the work thread holds the printers, a failure found is left to the work thread's round,
// woken for it, and lines the socket did not take to the work thread's wait for room, which it ends
// for that. A step that sent the printer bytes yields its CPU once after them, to a printer's thread on
// this machine that the system may have put behind the closing thread (it returns at once otherwise).
void SpoolerStepClosed(int ownerTill, const std::string& name, int startWaitMs);
// Counts the printers' timers down by the milliseconds elapsed.
void SpoolTimersTick(int elapsedMs);
// The work thread's tick before each round: the timers, by the time passed since the last tick.
void SpoolerTick();
// What ended the work thread's wait between its ticks.
enum class SpoolerWoke {
  kTime,      // the time came
  kJob,       // a job closed on this till woke the spooler (SpoolWake): a round and a scan take it
  kPrinter,   // a network printer whose job waits answered, or its socket takes more: a round goes on
  kSignal,    // an interrupt (SpoolWakeInterrupt): the caller looks at its stop and waits again, on
              // what the printers wait for now
  kOther,     // one of the caller's own descriptors (`also`) is ready
};
// The work thread's wait until its next tick: it ends at once on a wake, an interrupt, or the socket of
// a network printer's job ready for the step that waits on it (its status answered, room for its lines,
// its connection made), instead of leaving that step to the next tick; so does one of `also`, the
// descriptors the caller waits on besides.
SpoolerWoke SpoolerWaitUntil(std::chrono::steady_clock::time_point until,
                             const std::vector<brenlo::net::Poller::Ready>& also = {});
// Abandons every job in progress: each is deleted from its folder.
void SpoolAbortAll();
// Pauses (1) or resumes (0) the scan: while paused no new job starts.
void SpoolPauseLook(int on);
struct PrinterEntry;
// Whether a job of the printer is in progress or waiting in its folder (held printers' too).
bool SpoolJobPending(const PrinterEntry& printer);
// The setting "SPOOLXLOG": 1 or 2 log each job closed, started and ended; 2 also keeps a copy of each
// job started in "DATA\LOG\SPOOL", made when the setting is read. Read once for the till's settings
// file, not at each job (a job's start reads it before its printer is asked its status).
int SpoolLogLevel();

}  // namespace brenlo::spooler

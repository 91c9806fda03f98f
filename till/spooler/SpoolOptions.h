// Per-thread spool options: a report run on one thread can ask for its jobs to be shown rather than
// printed, or end them without a cut, without touching the jobs other threads write at the same time.
#pragma once

namespace brenlo::spooler {

enum : int {
  kSpoolAskDestination = 1,   // closing a job asks whether to print it or show it
  kSpoolNoRetry = 2,          // no Retry/Cancel prompt when the printer's till cannot be reached
  kSpoolToScreen = 4,         // closed jobs are shown instead of printed
  kSpoolNoCut = 128,          // jobs end with "reset2" (no cut) instead of "reset"
};

void SpoolAskDestination(int on);
void SpoolNoRetry(int on);
void SpoolToScreen(int on);
void SpoolNoCut(int on);
// Whether the calling thread has the option bit.
bool SpoolOptionGet(int bit);

// A scoped run of reports: with the setting "NOCUTBETWEENREPORTS" the reports of the run end without a
// cut and the run ends with one empty job on the till's report printer, which cuts once.
class CReportBatch {
 public:
  CReportBatch();
  ~CReportBatch();
  CReportBatch(const CReportBatch&) = delete;
  CReportBatch& operator=(const CReportBatch&) = delete;

 private:
  bool noCut_ = false;
};

}  // namespace brenlo::spooler

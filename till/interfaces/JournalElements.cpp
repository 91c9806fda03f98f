#include "till/interfaces/JournalElements.h"

#include "till/base/Log.h"
#include "till/interfaces/Journal.h"

// The element writer comes with the electronic journal; while the journal is off nothing is written.
int JournalPluEdit(int, uint64_t, int) {
  if (!CJournal::IsEnabled()) return 0;
  if (LogOnce("JournalPluEdit")) LogPrintf("JournalPluEdit: journal element writer not available");
  return 0;
}

int JournalTimePlan(int, int, const char*, int, int, int) {
  if (!CJournal::IsEnabled()) return 0;
  if (LogOnce("JournalTimePlan")) LogPrintf("JournalTimePlan: journal element writer not available");
  return 0;
}

#include "till/interfaces/Journal.h"

#include "till/base/Log.h"

// The journal writer is not built yet: the journal is off, which the save checks before recording.
bool CJournal::IsEnabled() {
  if (LogOnce("CJournal")) LogPrintf("CJournal: XML journal not available");
  return false;
}

int CJournal::DoTransaction(const CTransaction&, const CTransaction&) { return IsEnabled() ? 1 : 0; }

#include "till/interfaces/Journal.h"

#include <atomic>

#include "till/base/Log.h"

// The journal writer is not built yet: the journal is off, which the save checks before recording.
bool CJournal::IsEnabled() {
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) LogPrintf("CJournal: XML journal not available");
  return false;
}

int CJournal::DoTransaction(const CTransaction&, const CTransaction&) { return IsEnabled() ? 1 : 0; }

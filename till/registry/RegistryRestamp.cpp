// Start of a trading day on the local registry: the files of the open registered transactions take
// the new trading date.
#include <vector>

#include "till/registry/RegistryTrx.h"
#include "till/opdb/DayState.h"
#include "till/transaction/Transaction.h"

namespace brenlo::registry {

int CYQRegistryTrx::RestampOpen(uint32_t /*newValue*/, uint32_t filter) {
  SetLastError(0);
  std::vector<uint32_t> numbers;
  {
    CKWLocker hold(lock_);
    for (const Node& n : list_)
      if (n.e.TrnNo && !n.e.Closed()) numbers.push_back(n.e.TrnNo);
  }
  int restamped = 0;
  for (uint32_t number : numbers) {
    CTransaction t;
    if (!t.LoadFrom(TrnFilePath(number))) continue;
    if (filter) {
      const uint32_t owner = t.head.OwnerTill ? t.head.OwnerTill : t.head.Till;
      if (owner != filter) continue;
    }
    t.head.TradingDate = TradingDateGet32();
    t.head.UpdateID = 0;   // the next journal record of the transaction is a full one
    t.SetFileName(CTransaction::TrnFileName(number));
    if (!t.Save()) {
      SetLastError(t.LastError ? t.LastError : 1);
      continue;
    }
    ++restamped;
    // The master now holds the newest copy: a till that saved it last must fetch it again.
    CKWLocker hold(lock_);
    if (yqtrx_def* e = FindTrnno(number)) {
      e->SavedByTill = t.head.SavedByTill;
      e->SavedTime = t.head.SavedTime;
    }
  }
  return restamped;
}

}  // namespace brenlo::registry

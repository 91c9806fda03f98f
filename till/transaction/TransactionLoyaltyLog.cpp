// The loyalty log record comes with the loyalty link, which is not part of this till yet: asking for it
// says so once in the log and gives no record.
#include <atomic>

#include "till/base/Log.h"
#include "till/transaction/Transaction.h"

bool CTransaction::WriteLoyaltyLog(std::string& record) const {
  record.clear();
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) LogPrintf("CTransaction::WriteLoyaltyLog: loyalty log not available");
  return false;
}

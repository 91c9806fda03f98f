// Deposits used in a sale. The deposit store is not on this till yet.
#include "till/accounts/Deposits.h"

#include "till/base/Log.h"

// Without the store nothing is known against a deposit: the prepayment is kept and tendered as it
// stands, rather than dropped (with the customer's money) on a guess.
int CDepositControl::IsAvailable(uint32_t, std::string* reason) {
  if (LogOnce("CDepositControl::IsAvailable"))
    LogPrintf("CDepositControl::IsAvailable: customer deposits not available, prepayments are not checked");
  if (reason) reason->clear();
  return 1;
}

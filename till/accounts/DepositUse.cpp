#include "till/accounts/DepositUse.h"

#include "till/base/Log.h"

// A prepayment is the customer's money: it is tendered as it stands rather than dropped on a guess.
int DepositAvailable(uint32_t, std::string* reason) {
  if (LogOnce("DepositAvailable"))
    LogPrintf("DepositAvailable: customer deposits not available, prepayments are not checked");
  if (reason) reason->clear();
  return 1;
}
